# What every target built in the MSVC ABI compiles with, by Visual Studio's cl
# or by clang-cl, stated once: the game's DLL takes all three, the project's
# other targets take them through their option targets, and the clang-cl
# build gives the definition to every target, libraries built from others'
# sources too.
include_guard(GLOBAL)

# The high warning level: the common and less common sets.
set(KESTAV_MSVC_WARNING_LEVEL /W4)
# Sources and texts are UTF-8; standard C++ exceptions.
set(KESTAV_MSVC_CXX_OPTIONS /utf-8 /EHsc)
# A std::mutex that works with every 14.x msvcp140.dll players may have:
# newer STL headers give it a constexpr constructor that crashes with one
# older than 14.40.
set(KESTAV_MSVC_DEFINITIONS _DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR)
