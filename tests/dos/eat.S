/* EAT.COM N: stays resident in all but N KB of the memory block DOS gave
   it (the largest one free), so that the next program has about N KB of
   conventional memory. Each EAT.COM takes from what the one before left. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x81, %si
        xor     %bx, %bx                /* N */
next:
        lodsb
        cmp     $' ', %al
        je      next
        sub     $'0', %al
        cmp     $9, %al
        ja      parsed
        imul    $10, %bx, %bx
        xor     %ah, %ah
        add     %ax, %bx
        jmp     next
parsed:
        shl     $6, %bx                 /* KB to paragraphs */
        mov     0x02, %dx               /* the segment past the block */
        mov     %cs, %ax
        sub     %ax, %dx                /* the block's paragraphs */
        sub     %bx, %dx
        mov     $0x3100, %ax            /* keep DX paragraphs, code 0 */
        int     $0x21
