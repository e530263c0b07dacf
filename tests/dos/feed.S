/* FEED.COM N FILE: stays resident on the timer (INT 1Ch) and, N ticks
   (18.2 a second) after it is loaded, feeds the keys of FILE into the BIOS
   keyboard buffer as fast as it empties, for typing that outlasts the
   buffer's 15 keys or comes in the middle of a run. In FILE each byte is a
   key's character (Enter, Backspace and Ctrl-C get their scan codes too);
   a 0 byte and the next one give a key without a character, the second
   byte its scan code. Once its keys are fed it stays, doing nothing. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        jmp     install

oldTimer:       .word 0, 0
delay:          .word 0
next:           .word keys
end:            .word keys

/* The BIOS data: 1Ah the head, 1Ch the tail, 80h and 82h the buffer's
   bounds, all offsets from segment 40h; a key goes in at the tail unless
   the buffer is full. */
onTimer:
        push    %ax
        push    %bx
        push    %si
        push    %ds
        cmpw    $0, %cs:delay
        je      1f
        decw    %cs:delay
        jmp     chain
1:      mov     $0x40, %ax
        mov     %ax, %ds
2:      mov     %cs:next, %si
        cmp     %cs:end, %si
        jae     chain
        mov     0x1c, %bx
        lea     2(%bx), %ax
        cmp     0x82, %ax
        jb      3f
        mov     0x80, %ax
3:      cmp     0x1a, %ax
        je      chain
        mov     %cs:(%si), %si
        mov     %si, (%bx)
        mov     %ax, 0x1c
        addw    $2, %cs:next
        jmp     2b
chain:  pop     %ds
        pop     %si
        pop     %bx
        pop     %ax
        ljmp    *%cs:oldTimer

/* The keys as BIOS words, made from FILE below. */
keys:   .space  4096

install:
        /* N: the decimal number at the start of the tail. */
        mov     $0x81, %si
        xor     %bx, %bx
1:      lodsb
        cmp     $' ', %al
        je      1b
2:      sub     $'0', %al
        jb      3f
        cmp     $9, %al
        ja      3f
        imul    $10, %bx, %bx
        xor     %ah, %ah
        add     %ax, %bx
        lodsb
        jmp     2b
3:      mov     %bx, delay
        /* FILE: the next word, made a NUL-ended name in place. */
4:      lodsb
        cmp     $' ', %al
        je      4b
        lea     -1(%si), %dx
5:      lodsb
        cmp     $' ', %al
        ja      5b
        movb    $0, -1(%si)
        mov     $0x3d00, %ax
        int     $0x21
        jc      failed
        mov     %ax, %bx
        /* Its bytes: at most 2,048 of them. */
        mov     $0x3f00, %ax
        mov     $2048, %cx
        mov     $raw, %dx
        int     $0x21
        jc      failed
        mov     %ax, %cx
        mov     $0x3e00, %ax
        int     $0x21
        mov     $raw, %si
        mov     $keys, %di
6:      jcxz    9f
        lodsb
        dec     %cx
        xor     %ah, %ah
        test    %al, %al
        jnz     7f
        jcxz    9f
        lodsb
        dec     %cx
        mov     %al, %ah
        xor     %al, %al
        jmp     8f
7:      cmp     $0x0d, %al
        jne     71f
        mov     $0x1c, %ah
71:     cmp     $0x08, %al
        jne     72f
        mov     $0x0e, %ah
72:     cmp     $0x03, %al
        jne     8f
        mov     $0x2e, %ah
8:      stosw
        jmp     6b
9:      mov     %di, end
        /* The timer's vector, kept for the chain, then ours. */
        mov     $0x351c, %ax
        int     $0x21
        mov     %bx, oldTimer
        mov     %es, oldTimer + 2
        mov     $onTimer, %dx
        mov     $0x251c, %ax
        int     $0x21
        /* The environment given back; the PSP, the code and the words kept. */
        mov     0x2c, %es
        mov     $0x49, %ah
        int     $0x21
        mov     end, %dx
        add     $15, %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21
failed:
        mov     $0x4c01, %ax
        int     $0x21

/* FILE's bytes, given back with the installing code. */
raw:    .space  2048
