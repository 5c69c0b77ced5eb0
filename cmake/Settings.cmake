# Deployment settings, baked into the build. Each can be overridden at run time by a flag.
set(LUMBORA_FEED_BASE "https://results.lumbora.app" CACHE STRING "Base address (scheme and host) of the results server")
set(LUMBORA_AD_APP_ID "ca-app-pub-0000000000000000~0000000000" CACHE STRING "Advertising application identifier")
set(LUMBORA_BANNER_UNIT_ID "ca-app-pub-0000000000000000/1111111111" CACHE STRING "Banner advertisement unit identifier")
set(LUMBORA_INTERSTITIAL_UNIT_ID "ca-app-pub-0000000000000000/2222222222" CACHE STRING "Interstitial advertisement unit identifier")
set(LUMBORA_APP_STORE_URL "https://apps.apple.com/app/lumbora/id0000000000" CACHE STRING "App Store link")
set(LUMBORA_PLAY_STORE_URL "https://play.google.com/store/apps/details?id=app.lumbora.lumbora" CACHE STRING "Play Store link")
# A reverse-DNS name (three parts at least, as AppStream wants): it names the desktop entry, the
# icon and the AppStream file too.
set(LUMBORA_PACKAGE_ID "app.lumbora.lumbora" CACHE STRING "Package identifier (reverse-DNS)")
# The default before was no reverse-DNS name: a build folder that still has it takes the new one.
if(LUMBORA_PACKAGE_ID STREQUAL "app.lumbora")
  set_property(CACHE LUMBORA_PACKAGE_ID PROPERTY VALUE "app.lumbora.lumbora")
endif()
