/* ORBSTATS.EXE, small model: the code segment from offset 0, then the data
   segment, also from offset 0, holding read-only data, data, bss, the stack
   and, past what the program loads in, the arena of __arena_bytes (given by
   the link), which the start-up takes from DOS. Both must fit in 64 KB. The
   sections sit at the same addresses, so ld is run with --no-check-sections. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
STACK_BYTES = 8192;

SECTIONS
{
  .text 0 : AT(0)
  {
    *(.start)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_bytes = SIZEOF(.text);

  .data 0 : AT(SIZEOF(.text))
  {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
  }
  __data_bytes = SIZEOF(.data);

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
    . += STACK_BYTES;
    __stack_top = .;
  }
  __arena_start = __stack_top;
  __arena_end = __arena_start + __arena_bytes;

  /DISCARD/ : { *(.eh_frame) *(.gcc_except_table*) *(.comment) *(.note*) *(.fini_array*) }
}
ASSERT(__code_bytes <= 0x10000, "the code is larger than one 64 KB segment")
ASSERT(__arena_end <= 0x10000, "data, bss, stack and arena are larger than one 64 KB segment")
