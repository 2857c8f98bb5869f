# Cross-compiling for Windows with Debian's MinGW-w64 packages. KVNSHELL_ARCH: x86_64 (64-bit)
# or i686 (32-bit).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KVNSHELL_ARCH})
set(CMAKE_CXX_COMPILER ${KVNSHELL_ARCH}-w64-mingw32-g++)
set(CMAKE_RC_COMPILER ${KVNSHELL_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KVNSHELL_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The compiler checks run in projects of their own: they need the architecture too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVNSHELL_ARCH)
