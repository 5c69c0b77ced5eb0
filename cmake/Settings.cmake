# Deployment settings, baked into the build. Each can be overridden at run time by a flag.
set(LUMBORA_FEED_BASE "https://results.lumbora.app" CACHE STRING "Base address (scheme and host) of the results server")
set(LUMBORA_AD_APP_ID "ca-app-pub-0000000000000000~0000000000" CACHE STRING "Advertising application identifier")
set(LUMBORA_BANNER_UNIT_ID "ca-app-pub-0000000000000000/1111111111" CACHE STRING "Banner advertisement unit identifier")
set(LUMBORA_INTERSTITIAL_UNIT_ID "ca-app-pub-0000000000000000/2222222222" CACHE STRING "Interstitial advertisement unit identifier")
set(LUMBORA_APP_STORE_URL "https://apps.apple.com/app/lumbora/id0000000000" CACHE STRING "App Store link")
set(LUMBORA_PLAY_STORE_URL "https://play.google.com/store/apps/details?id=app.lumbora" CACHE STRING "Play Store link")
set(LUMBORA_PACKAGE_ID "app.lumbora" CACHE STRING "Package identifier")
