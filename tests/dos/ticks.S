/* TICKS.COM FILE: the BIOS tick count (0040:006Ch, 18.2 a second since
   midnight) as 4 bytes, low first, into FILE, for a test to time a run by
   the emulated clock. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x81, %si
1:      lodsb
        cmp     $' ', %al
        je      1b
        lea     -1(%si), %dx
2:      lodsb
        cmp     $' ', %al
        ja      2b
        movb    $0, -1(%si)
        push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        cli
        mov     0x6c, %eax
        sti
        pop     %ds
        mov     %eax, count
        mov     $0x3c00, %ax
        xor     %cx, %cx
        int     $0x21
        jc      failed
        mov     %ax, %bx
        mov     $0x4000, %ax
        mov     $4, %cx
        mov     $count, %dx
        int     $0x21
        jc      failed
        mov     $0x3e00, %ax
        int     $0x21
        mov     $0x4c00, %ax
        int     $0x21
failed:
        mov     $0x4c01, %ax
        int     $0x21
count:  .long   0
