# Read by cpack before it makes the Debian package. Without dpkg-shlibdeps CPack makes the package all the
# same, naming none of the libraries the program links: installed on another machine it would not run.
find_program(ORVANTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT ORVANTA_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed, so the package would name none of the libraries "
                        "Orvanta needs. Install dpkg-dev (scripts/install-deps run does), then make the package again.")
endif()
