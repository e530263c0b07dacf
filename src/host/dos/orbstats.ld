/* ORBSTATS.EXE, small model: the code segment from offset 0, then the data
   segment, also from offset 0, holding read-only data, data, bss, the arena
   (in the bss) and the stack. Both must fit in 64 KB. The sections sit at
   the same addresses, so ld is run with --no-check-sections. */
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
  __data_segment_bytes = __stack_top;

  /DISCARD/ : { *(.eh_frame) *(.gcc_except_table*) *(.comment) *(.note*) *(.fini_array*) }
}
ASSERT(__code_bytes <= 0x10000, "the code is larger than one 64 KB segment")
ASSERT(__stack_top <= 0xfff0, "data, bss and stack are larger than one 64 KB segment")
