/* TICKS.COM: writes the BIOS tick count (0040:006C, 18.2 a second since
   midnight) in decimal to standard output, for timing a run in emulated
   time: the count before and after it. */
        .code16
        .section .note.GNU-stack, "", @progbits
        .text
        .globl  start
start:
        push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        movl    0x6c, %eax
        pop     %ds
        mov     $end, %di
        movl    $10, %ecx
1:      xorl    %edx, %edx
        divl    %ecx
        add     $'0', %dl
        dec     %di
        mov     %dl, (%di)
        testl   %eax, %eax
        jnz     1b
        mov     $end + 2, %cx
        sub     %di, %cx
        mov     %di, %dx
        mov     $1, %bx
        mov     $0x40, %ah
        int     $0x21
        mov     $0x4c00, %ax
        int     $0x21
digits: .space  10
end:    .ascii  "\r\n"
