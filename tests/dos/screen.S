/* SCREEN.COM: writes the 80x25 text screen (4,000 bytes of characters and
   attributes, from B000:0000 in the monochrome mode 7, else B800:0000),
   then the cursor's column and row (0040:0050), to SCREEN.DAT in the
   current directory. */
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
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     0x50, %ax
        mov     %ax, %cs:cursor
        mov     $0xb800, %ax
        cmpb    $7, 0x49
        jne     1f
        mov     $0xb000, %ax
1:      mov     %ax, %ds
        xor     %dx, %dx
        mov     $4000, %cx
        mov     $0x40, %ah
        int     $0x21
        pop     %ds
        jc      failed
        mov     $0x4000, %ax
        mov     $2, %cx
        mov     $cursor, %dx
        int     $0x21
        jc      failed
        mov     $0x3e, %ah
        int     $0x21
        mov     $0x4c00, %ax
        int     $0x21
failed:
        mov     $0x4c01, %ax
        int     $0x21
cursor: .word   0
name:   .asciz  "SCREEN.DAT"
