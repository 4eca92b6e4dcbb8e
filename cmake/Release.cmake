# What turns a build of Ostrivane.exe into something to ship: the check that
# it is fit to ship (check_executable.cmake), optional Authenticode signing,
# and publishing it with its checksum to a dist folder.

set(OSTRIVANE_DIST_DIR "" CACHE PATH
    "Folder that receives each site's release after each build, in <folder>/<host>/ (32-bit) or <folder>/<host>/x64/ (64-bit); empty for none")
set(SIGN_CERT "" CACHE FILEPATH "PEM certificate (or chain) to sign Ostrivane.exe with")
set(SIGN_KEY "" CACHE FILEPATH
    "PEM private key of SIGN_CERT; its password, if any, in the environment variable OSTRIVANE_SIGN_PASSWORD")
set(SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 timestamp server for the signature; empty for none")

# Every build fails if the executable imports a DLL that is not a KnownDLL,
# carries a manifest, or lacks a security mark.
add_custom_command(TARGET Ostrivane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXECUTABLE=$<TARGET_FILE:Ostrivane>
          -DMIN_WINDOWS=${OSTRIVANE_MIN_WINDOWS} -P ${CMAKE_SOURCE_DIR}/cmake/check_executable.cmake
  VERBATIM)

# Runs openssl with `arguments` and fails the configure step with `problem`
# and openssl's own words if it refuses. The key's password is read by
# openssl from the environment, never passed on a command line.
function(ostrivane_openssl output_var problem)
  execute_process(COMMAND ${OPENSSL_PROGRAM} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(STRIP "${error}" error)
    message(FATAL_ERROR "${problem}\nopenssl said: ${error}")
  endif()
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# Reads the file the cache variable `variable` names into `content_var`, or
# fails naming the file and what is wrong with it.
function(ostrivane_read_signing_file variable content_var)
  set(file "${${variable}}")
  if(IS_DIRECTORY "${file}")
    message(FATAL_ERROR "${variable} \"${file}\" is a folder, not a file.")
  endif()
  # Not if(EXISTS): it is false for a file this user cannot read. cat says
  # which it is.
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${file}"
    RESULT_VARIABLE result OUTPUT_VARIABLE content ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REGEX REPLACE "^CMake Error: .*: ([^:]*) \\(ignoring\\)\n?$" "\\1" error "${error}")
    string(STRIP "${error}" error)
    if(error MATCHES "^no such file")
      message(FATAL_ERROR "${variable} file \"${file}\" does not exist.")
    endif()
    message(FATAL_ERROR "${variable} file \"${file}\" exists but cannot be read: ${error}.")
  endif()
  set(${content_var} "${content}" PARENT_SCOPE)
endfunction()

function(ostrivane_check_signing_files)
  if(NOT SIGN_CERT OR NOT SIGN_KEY)
    message(FATAL_ERROR "Signing needs both SIGN_CERT and SIGN_KEY; only one was given.")
  endif()
  ostrivane_read_signing_file(SIGN_CERT cert_content)
  ostrivane_read_signing_file(SIGN_KEY key_content)
  if(SIGN_TIMESTAMP_URL AND NOT SIGN_TIMESTAMP_URL MATCHES "^https?://[^/ ]+")
    message(FATAL_ERROR "SIGN_TIMESTAMP_URL \"${SIGN_TIMESTAMP_URL}\" is not an http:// or "
                        "https:// address of an RFC 3161 timestamp server.")
  endif()
  find_program(OPENSSL_PROGRAM openssl)
  find_program(OSSLSIGNCODE_PROGRAM osslsigncode)
  if(NOT OPENSSL_PROGRAM OR NOT OSSLSIGNCODE_PROGRAM)
    message(FATAL_ERROR "Signing needs openssl and osslsigncode: run scripts/setup-debian.sh")
  endif()

  ostrivane_openssl(cert_key "SIGN_CERT \"${SIGN_CERT}\" is not a PEM certificate."
                    x509 -in "${SIGN_CERT}" -noout -pubkey)
  # Whether the key is encrypted shows in its PEM text, so a wrong password
  # is told apart from a file that holds no key.
  if(key_content MATCHES "-----BEGIN ENCRYPTED PRIVATE KEY-----|\nProc-Type: 4,ENCRYPTED")
    if(NOT DEFINED ENV{OSTRIVANE_SIGN_PASSWORD})
      message(FATAL_ERROR "SIGN_KEY \"${SIGN_KEY}\" is encrypted and OSTRIVANE_SIGN_PASSWORD is "
                          "not set: export it with the key's password, for configure and for "
                          "each build.")
    endif()
    execute_process(COMMAND ${OPENSSL_PROGRAM} pkey -in "${SIGN_KEY}"
                            -passin env:OSTRIVANE_SIGN_PASSWORD -noout
      RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "OSTRIVANE_SIGN_PASSWORD does not hold the password of SIGN_KEY "
                          "\"${SIGN_KEY}\".")
    endif()
  elseif(NOT key_content MATCHES "-----BEGIN [A-Z ]*PRIVATE KEY-----")
    message(FATAL_ERROR "SIGN_KEY \"${SIGN_KEY}\" is not a PEM private key: it has no "
                        "\"-----BEGIN ... PRIVATE KEY-----\" line.")
  endif()
  if(DEFINED ENV{OSTRIVANE_SIGN_PASSWORD})
    set(passin -passin env:OSTRIVANE_SIGN_PASSWORD)
  else()
    set(passin -passin pass:)
  endif()
  ostrivane_openssl(key_key "SIGN_KEY \"${SIGN_KEY}\" is not a valid PEM private key."
                    pkey -in "${SIGN_KEY}" ${passin} -pubout)
  if(NOT cert_key STREQUAL key_key)
    message(FATAL_ERROR "SIGN_KEY \"${SIGN_KEY}\" is not the private key of SIGN_CERT \"${SIGN_CERT}\".")
  endif()
endfunction()

if(SIGN_CERT OR SIGN_KEY)
  ostrivane_check_signing_files()
  set(ostrivane_signed ON)
  add_custom_command(TARGET Ostrivane POST_BUILD
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/sign-exe.sh "${SIGN_CERT}" "${SIGN_KEY}"
            $<TARGET_FILE:Ostrivane> "${SIGN_TIMESTAMP_URL}"
    VERBATIM)
  # Named on every configure: the settings stay in the cache like the host.
  if(SIGN_TIMESTAMP_URL)
    set(timestamp ", timestamped by ${SIGN_TIMESTAMP_URL}")
  endif()
  message(STATUS "Ostrivane.exe will be signed with ${SIGN_CERT}${timestamp} "
                 "(--fresh, or -DSIGN_CERT= -DSIGN_KEY=, for an unsigned build)")
else()
  set(ostrivane_signed OFF)
  message(STATUS "Ostrivane.exe will not be signed (pass -DSIGN_CERT=... -DSIGN_KEY=... to sign it)")
endif()

if(OSTRIVANE_DIST_DIR)
  # Each site's release in a folder of its own, each edition in its own
  # folder there: both keep the name the version record gives the file.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ostrivane_edition "64-bit (x86_64)")
    set(dist_dir "${OSTRIVANE_DIST_DIR}/${SITE_HOST}/x64")
  else()
    set(ostrivane_edition "32-bit (i686)")
    set(dist_dir "${OSTRIVANE_DIST_DIR}/${SITE_HOST}")
  endif()
  if(SITE_ICON)
    file(SHA256 "${SITE_ICON}" icon_hash)
    set(ostrivane_icon_record "${SITE_ICON} (SHA-256 ${icon_hash})")
  else()
    set(ostrivane_icon_record "the default mark")
  endif()
  configure_file(cmake/release_record.txt.in ${CMAKE_BINARY_DIR}/release_record.txt @ONLY)
  if(ostrivane_signed)
    set(signature "signed with ${SIGN_CERT}")
  endif()
  add_custom_command(TARGET Ostrivane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:Ostrivane> -DDIST_DIR=${dist_dir}
            -DRECORD=${CMAKE_BINARY_DIR}/release_record.txt -DSITE_HOST=${SITE_HOST}
            -DSIGNATURE=${signature} -P ${CMAKE_SOURCE_DIR}/cmake/publish.cmake
    VERBATIM)
endif()
