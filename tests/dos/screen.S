/* SCREEN.COM: writes the 80x25 text screen (B800:0000, 4,000 bytes of
   characters and attributes) to SCREEN.DAT in the current directory. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x3c00, %ax
        xor     %cx, %cx
        mov     $name, %dx
        int     $0x21
        jc      failed
        mov     %ax, %bx
        push    %ds
        mov     $0xb800, %ax
        mov     %ax, %ds
        xor     %dx, %dx
        mov     $4000, %cx
        mov     $0x40, %ah
        int     $0x21
        pop     %ds
        jc      failed
        mov     $0x3e, %ah
        int     $0x21
        mov     $0x4c00, %ax
        int     $0x21
failed:
        mov     $0x4c01, %ax
        int     $0x21
name:   .asciz  "SCREEN.DAT"
