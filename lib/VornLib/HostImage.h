/* The host image's bounds, in a form the C preprocessor reads: the library's addresses (Address.hpp),
   the sim's reserved section (sim/host/HostImage.S) and its linker script (sim/make-linker-script)
   all take them from here. */
#pragma once
#define VORNLIB_HOST_IMAGE_BEGIN 0x401000
#define VORNLIB_HOST_IMAGE_END 0x8A2000
