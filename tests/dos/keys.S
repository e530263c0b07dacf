/* KEYS.COM: puts the keys of its command line into the BIOS keyboard
   buffer (INT 16h 05h), for the program run next to read as typed. "^X" is
   Ctrl-X, "~" is Enter; the buffer takes 15 keys. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        mov     $0x81, %si
        xor     %bx, %bx
        mov     0x80, %bl
        lea     0x81(%bx), %di          /* end of the tail */
        cmp     %di, %si
        jae     done
        cmpb    $' ', (%si)             /* the blank after the name */
        jne     next
        inc     %si
next:
        cmp     %di, %si
        jae     done
        lodsb
        xor     %ch, %ch
        cmp     $'~', %al
        jne     1f
        mov     $0x1c0d, %cx
        jmp     put
1:      cmp     $'^', %al
        jne     2f
        cmp     %di, %si
        jae     done
        lodsb
        and     $0x1f, %al
2:      mov     %al, %cl
put:    mov     $0x05, %ah
        int     $0x16
        jmp     next
done:
        mov     $0x4c00, %ax
        int     $0x21
