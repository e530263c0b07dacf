/* PAINT.COM [XX]: the whole screen blank in attribute XX (two hex digits,
   1E, yellow on blue, when none are given), the cursor at the top left, so
   that a program started next finds that colour under its cursor. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x1e, %bh
        mov     $0x81, %si
1:      lodsb
        cmp     $' ', %al
        je      1b
        cmp     $' ', %al
        jb      paint
        call    hexDigit
        mov     %al, %bh
        shl     $4, %bh
        lodsb
        call    hexDigit
        or      %al, %bh
paint:  mov     $0x0600, %ax
        xor     %bl, %bl
        xor     %cx, %cx
        mov     $0x184f, %dx
        int     $0x10
        mov     $0x0200, %ax
        xor     %bx, %bx
        xor     %dx, %dx
        int     $0x10
        mov     $0x4c00, %ax
        int     $0x21

/* AL: an ASCII hex digit, either case, as its value. */
hexDigit:
        sub     $'0', %al
        cmp     $9, %al
        jbe     1f
        and     $0xdf, %al
        sub     $7, %al
1:      ret
