# Builds of one commit give the same bytes wherever the checkout is: the
# source folder is written as "." in the debug information (and so the build
# ID) and in __FILE__. dpkg-buildflags gives the same map, but leaves it out
# where the path holds a space, which a flag passed in CXXFLAGS cannot carry.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
