/* Start-up code of ORBSTATS.EXE, a small-model DOS program: code in one
   segment, data, bss, the arena and the stack in a second one, which the
   EXE header makes SS. Checks for a 386 with 8086 code first, then sets
   DS = ES = SS, clears the bss, copies the command tail out of the PSP and
   calls main (after dosPrepare) with a 32-bit stack pointer whose high half
   is zero, and dosExit with its result.
   Also the interrupt handlers, which must live in the code segment. */

        .code16
        .section .note.GNU-stack, "", @progbits
        .section .start, "ax"
        .globl  _start
_start:
        /* An 8086 keeps flag bits 12-15 set, a 286 in real mode keeps them
           clear; a 386 lets bits 12-14 be set. The flags as they came (the
           interrupts enabled) are put back after. */
        pushf
        pushf
        pop     %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      not386
        mov     $0x7000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0x7000, %ax
        jz      not386
        popf

        /* The bss is cleared first, then the command tail copied out of
           the PSP (DS still holds it at entry) into the data. */
        mov     %ss, %ax
        mov     %ax, %cs:dataSegment
        mov     %es, %bx
        mov     %ax, %es
        cld
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        mov     %bx, %es:dosPspSegment
        xor     %cx, %cx
        mov     0x80, %cl
        mov     %cl, %es:dosCommandTailLength
        mov     $0x81, %si
        mov     $dosCommandTail, %di
        rep movsb
        mov     %es, %ax
        mov     %ax, %ds

        movl    $__stack_top, %esp
        xorl    %ebp, %ebp
        calll   dosPrepare
        movl    dosArgc, %eax           /* arguments in registers: -mregparm=3 */
        movl    $dosArgv, %edx
        calll   main
        calll   dosExit                 /* main's result still in EAX */

        /* The line and the exit code are the rules' (dos_runtime.cpp), in the
           data segment, which SS is at entry. */
not386:
        push    %ss
        pop     %ds
        mov     $0x40, %ah
        mov     $1, %bx
        mov     dosNot386TextBytes, %cx
        mov     dosNot386Text, %dx
        int     $0x21
        mov     dosNot386ExitCode, %al
        mov     $0x4c, %ah
        int     $0x21

dataSegment:    .word 0
/* Set by Ctrl-Break (INT 1Bh, from the BIOS), read through dosBreakPressed. */
breakPressed:   .byte 0

/* INT 1Bh: Ctrl-Break from the BIOS keyboard handler. Only noted here; the
   console and the keyboard look at it. */
        .globl  onBiosBreak
onBiosBreak:
        movb    $1, %cs:breakPressed
        iret

/* INT 24h: a critical error. Answered Fail (3): the DOS call returns error
   83 and the program asks DOS for the real one. Where DOS allows no Fail
   (AH bit 3 clear) it ends the program itself on Abort (2), so the BIOS's
   Ctrl-Break vector is put back first, straight into the vector table, as
   this handler may make no DOS call for it. */
        .globl  onCriticalError
onCriticalError:
        test    $0x08, %ah
        jz      1f
        mov     $3, %al
        iret
1:      push    %ds
        push    %bx
        xor     %bx, %bx
        mov     %bx, %ds
        cli
        mov     %cs:oldBreakOffset, %bx
        mov     %bx, 0x6c
        mov     %cs:oldBreakSegment, %bx
        mov     %bx, 0x6e
        pop     %bx
        pop     %ds
        mov     $2, %al
        iret

/* INT 23h: Ctrl-C seen by DOS during one of its calls, handed to dosOnBreak
   (interrupts.cpp): with Ctrl-C held back it is noted and the call goes on;
   otherwise the run ends there. */
        .globl  onDosBreak
onDosBreak:
        push    %ds
        push    %es
        pushal
        mov     %cs:dataSegment, %ax
        mov     %ax, %ds
        mov     %ax, %es
        andl    $0xffff, %esp
        cld                             /* as compiled code expects */
        calll   dosOnBreak
        popal
        pop     %es
        pop     %ds
        clc
        iret

/* dosBreakPressed(): the Ctrl-Break flag, cleared by reading it. */
        .text
        .globl  dosBreakPressed
dosBreakPressed:
        xorl    %eax, %eax
        xchgb   %al, %cs:breakPressed
        retl

/* dosInstallHandlers(): INT 1Bh, 23h and 24h; the old INT 1Bh is kept for
   dosRestoreHandlers (DOS itself restores 23h and 24h at exit). */
        .globl  dosInstallHandlers
dosInstallHandlers:
        push    %es
        push    %ebx
        mov     $0x351b, %ax
        int     $0x21
        mov     %bx, %cs:oldBreakOffset
        mov     %es, %cs:oldBreakSegment
        push    %ds
        push    %cs
        pop     %ds
        mov     $onBiosBreak, %dx
        mov     $0x251b, %ax
        int     $0x21
        mov     $onDosBreak, %dx
        mov     $0x2523, %ax
        int     $0x21
        mov     $onCriticalError, %dx
        mov     $0x2524, %ax
        int     $0x21
        pop     %ds
        movb    $1, %cs:handlersInstalled
        pop     %ebx
        pop     %es
        retl

        .globl  dosRestoreHandlers
dosRestoreHandlers:
        cmpb    $0, %cs:handlersInstalled
        je      1f
        push    %ds
        mov     %cs:oldBreakOffset, %dx
        mov     %cs:oldBreakSegment, %ax
        mov     %ax, %ds
        mov     $0x251b, %ax
        int     $0x21
        pop     %ds
        movb    $0, %cs:handlersInstalled
1:      retl

oldBreakOffset:     .word 0
oldBreakSegment:    .word 0
handlersInstalled:  .byte 0
