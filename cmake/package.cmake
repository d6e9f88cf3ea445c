# The Debian package, made by CPack from the install rules:
#   cmake --build <build> && (cd <build> && cpack -G DEB)
# gives orq-utilities_<version>_<arch>.deb. Its dependencies (the C and C++
# runtimes, ncursesw and tinfo) are worked out by dpkg-shlibdeps from the
# programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orq-utilities)
set(CPACK_PACKAGE_VENDOR "the ORQ utilities authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Linux versions of the ORQ text-database utilities")
# Kept free of program names, so that a new program needs no line here.
set(CPACK_PACKAGE_DESCRIPTION
    "Native Linux versions of the utility programs of the ORQ text-database\n\
product for DOS: updating a textbase from a supplemental textbase, listing\n\
its keywords, merging and listing macro and template object files, and the\n\
full-screen template designer. They read and write the product's files byte\n\
for byte as the DOS programs did.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the ORQ utilities authors")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
