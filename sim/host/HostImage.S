/* The host's address range, reserved as the first section of the image. */
#include "VornLib/HostImage.h"
.section .hostimg,"bwx"
.globl _hostImageBegin
_hostImageBegin:
.space VORNLIB_HOST_IMAGE_END - VORNLIB_HOST_IMAGE_BEGIN
