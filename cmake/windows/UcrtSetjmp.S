# The winpthread library that every Windows binary links statically was built
# against msvcrt and calls its _setjmp. The universal C runtime has the same
# function under the name __intrinsic_setjmp; jump there without a frame of
# our own, so that the jump buffer describes the caller.
    .text
    .globl _setjmp
    .def _setjmp; .scl 2; .type 32; .endef
_setjmp:
    jmp *__imp___intrinsic_setjmp(%rip)
