/* PAINT.COM: the whole screen blank in yellow on blue (attribute 1Eh), the
   cursor at the top left, so that a program started next finds that colour
   under its cursor. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x0600, %ax
        mov     $0x1e00, %bx
        xor     %cx, %cx
        mov     $0x184f, %dx
        int     $0x10
        mov     $0x0200, %ax
        xor     %bx, %bx
        xor     %dx, %dx
        int     $0x10
        mov     $0x4c00, %ax
        int     $0x21
