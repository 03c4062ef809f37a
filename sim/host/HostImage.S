/* The host's address range, reserved as the first section of the image. */
.section .hostimg,"bwx"
.globl _hostImageBegin
_hostImageBegin:
.space 0x4A1000
