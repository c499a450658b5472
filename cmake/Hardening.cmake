# Debian's hardening for the native Linux builds, as dpkg-buildflags gives it with
# hardening=+all: position-independent executables, relocations made read-only and bound at
# start-up (-z relro -z now), fortified C library calls (_FORTIFY_SOURCE), the stack
# protector and format-string checks. Every target of the build takes them, so the tests
# run the code as the package ships it.
#
# Not for the Windows (mingw-w64) and browser (emscripten) builds: neither makes ELF
# programs, and their toolchains have their own defaults. -DVOLK_HARDENING=OFF builds without
# (to compare, say).
#
# The sanitizer and fuzz builds (VOLK_SANITIZE, VOLK_FUZZ) keep only what the linker does
# (PIE, relro, now): fortified calls go to the C library's checked copies (__memcpy_chk ...),
# which the sanitizers' interceptors do not see, so an overflow there would be missed or
# reported by the wrong checker; and AddressSanitizer guards the stack more closely than the
# protector's canary. _FORTIFY_SOURCE needs an optimised build, so Debug builds (debug,
# coverage, asan) go without it too; glibc would only warn there.

option(VOLK_HARDENING "Build the native Linux programs with Debian's hardening flags" ON)
if(NOT VOLK_HARDENING OR WIN32 OR EMSCRIPTEN OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# Debian 12's hardening=+all on amd64, for a system without dpkg-buildflags; newer Debian
# releases add to it, and dpkg-buildflags, where there is one, says what.
set(VOLK_HARDENING_COMPILE -fstack-protector-strong -Wformat -Werror=format-security)
set(VOLK_HARDENING_DEFINES -D_FORTIFY_SOURCE=2)
set(VOLK_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
find_program(VOLK_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(VOLK_DPKG_BUILDFLAGS)
if(VOLK_DPKG_BUILDFLAGS)
  # Only the hardening flags: the optimisation and debug levels stay the build type's, and
  # the user's DEB_*FLAGS_APPEND settings stay out.
  set(volk_flag_pattern "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*")
  string(APPEND volk_flag_pattern "|-mbranch-protection=.*|-Wformat.*|-Werror=format-security)$")
  foreach(volk_kind CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${VOLK_DPKG_BUILDFLAGS} --get ${volk_kind}
      OUTPUT_VARIABLE volk_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE volk_failed)
    if(volk_failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${volk_kind} failed")
    endif()
    separate_arguments(volk_flags UNIX_COMMAND "${volk_flags}")
    set(volk_kept "")
    foreach(volk_flag IN LISTS volk_flags)
      if(volk_kind STREQUAL "CPPFLAGS" AND volk_flag MATCHES "^-D_FORTIFY_SOURCE=")
        list(APPEND volk_kept ${volk_flag})
      elseif(volk_kind STREQUAL "CXXFLAGS" AND volk_flag MATCHES "${volk_flag_pattern}")
        list(APPEND volk_kept ${volk_flag})
      elseif(volk_kind STREQUAL "LDFLAGS" AND volk_flag MATCHES "^-Wl,-z,(relro|now)$")
        list(APPEND volk_kept ${volk_flag})
      endif()
    endforeach()
    set(volk_hardening_${volk_kind} ${volk_kept})
  endforeach()
  set(VOLK_HARDENING_COMPILE ${volk_hardening_CXXFLAGS})
  set(VOLK_HARDENING_DEFINES ${volk_hardening_CPPFLAGS})
  set(VOLK_HARDENING_LINK ${volk_hardening_LDFLAGS})
endif()

# PIE the way CMake knows it: -fPIE and -pie where the toolchain supports them.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE volk_pie_output LANGUAGES C CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "Hardening: the linker cannot make position-independent executables:\n"
    "${volk_pie_output}")
endif()

add_link_options(${VOLK_HARDENING_LINK})
list(JOIN VOLK_HARDENING_LINK " " volk_link_text)
if(VOLK_SANITIZE OR VOLK_FUZZ)
  message(STATUS "Hardening: PIE ${volk_link_text} (a sanitizer build: no fortified calls, no "
    "stack protector)")
  return()
endif()
add_compile_options(${VOLK_HARDENING_COMPILE})
# NOTE: an undefined macro first: a compiler that already defines it would warn of the
# redefinition.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;${VOLK_HARDENING_DEFINES}>")
list(JOIN VOLK_HARDENING_COMPILE " " volk_compile_text)
list(JOIN VOLK_HARDENING_DEFINES " " volk_defines_text)
message(STATUS "Hardening: PIE ${volk_compile_text} ${volk_link_text}, and "
  "${volk_defines_text} in optimised builds")
