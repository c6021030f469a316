// __chkstk, the stack probe that the compiler calls before a frame larger
// than a page: it touches each page from the stack pointer down to the new
// frame's end, in order, so that Windows' guard page grows the stack one
// page at a time. Like Microsoft's, it takes the frame size in RAX and
// changes no register but the flags. Its unwind information says what its
// two pushes did, so that an exception raised inside it (the stack overflow
// it exists to meet) unwinds to its caller.
asm(R"(
  .text
  .globl __chkstk
  .p2align 4
  .def __chkstk
  .scl 2
  .type 32
  .endef
  .seh_proc __chkstk
__chkstk:
  push rcx
  .seh_pushreg rcx
  push rax
  .seh_pushreg rax
  .seh_endprologue
  lea rcx, [rsp + 24]
  cmp rax, 0x1000
  jb .Llast_page
.Lnext_page:
  sub rcx, 0x1000
  or qword ptr [rcx], 0
  sub rax, 0x1000
  cmp rax, 0x1000
  jae .Lnext_page
.Llast_page:
  sub rcx, rax
  or qword ptr [rcx], 0
  pop rax
  pop rcx
  ret
  .seh_endproc
)");
