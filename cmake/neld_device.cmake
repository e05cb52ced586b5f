# The NELD device's vendor and product as platform/neld_identity.h writes
# them, for the files generated from them (the udev rule, the metainfo's
# modalias): NELD_VENDOR_HEX and NELD_PRODUCT_HEX in lower-case hex,
# NELD_VENDOR_HEX_UPPER and NELD_PRODUCT_HEX_UPPER in upper case. A change of
# the header configures the project again.
set(neld_identity_header ${PROJECT_SOURCE_DIR}/platform/neld_identity.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${neld_identity_header})
file(READ ${neld_identity_header} neld_identity_text)
foreach(part VENDOR PRODUCT)
  if(NOT neld_identity_text MATCHES "NELD_${part}_ID = 0x([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]);")
    message(FATAL_ERROR "${neld_identity_header} gives no four-digit NELD_${part}_ID")
  endif()
  string(TOLOWER ${CMAKE_MATCH_1} NELD_${part}_HEX)
  string(TOUPPER ${CMAKE_MATCH_1} NELD_${part}_HEX_UPPER)
endforeach()
