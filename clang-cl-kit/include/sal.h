// The source annotations of Microsoft's sal.h. Wine's sal.h has most of them;
// these are the ones the STL and the runtime's headers use beyond Wine's,
// defined empty as sal.h does for any compiler but Microsoft's analyser.
#pragma once
#include_next <sal.h>

#define _SAL_EXTRA_EMPTY(...)
#ifndef _Analysis_assume_
#define _Analysis_assume_(expr)
#endif
#ifndef _Guarded_by_
#define _Guarded_by_(lock)
#endif
#ifndef _Pre_satisfies_
#define _Pre_satisfies_(expr)
#endif
#ifndef _Post_satisfies_
#define _Post_satisfies_(expr)
#endif
#ifndef _Check_return_opt_
#define _Check_return_opt_
#endif
#ifndef _Field_z_
#define _Field_z_
#endif
