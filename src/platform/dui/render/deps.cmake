# Pixel libraries of velmo_dui: cairo + pango for drawing and text, fontconfig for private fonts,
# stb_image for JPG/BMP/GIF, Xlib + XRandR for the X11 display.
pkg_check_modules(VELMO_DUI_PIXELS REQUIRED IMPORTED_TARGET GLOBAL
  cairo cairo-xlib pangocairo pangoft2 pango fontconfig x11 xrandr xext gio-2.0 stb)
target_link_libraries(velmo_dui PUBLIC PkgConfig::VELMO_DUI_PIXELS)
