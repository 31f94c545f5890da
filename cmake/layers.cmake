# The source folders in build order, each with the folders its code may include besides itself
# ("platform" stands for every platform folder). The build adds the folders in this order and the
# layering test holds every #include of src/ to the table, so a new folder joins in both here.
set(VELMO_FOLDERS
  platform/win platform/hid platform/net platform/ext platform/dui sim
  device profile ui lighting pages gamemode editor smarteyes cloud app)

set(VELMO_MAY_INCLUDE_platform/win "")
set(VELMO_MAY_INCLUDE_platform/hid platform/win)
set(VELMO_MAY_INCLUDE_platform/net platform/win)
set(VELMO_MAY_INCLUDE_platform/ext platform/win)
set(VELMO_MAY_INCLUDE_platform/dui platform/win)
# The simulated models plug into the HID backend; only the program and tests choose them.
set(VELMO_MAY_INCLUDE_sim platform)
set(VELMO_MAY_INCLUDE_device platform)
# Profiles map their slots onto the device catalogue's rows and check the protocol's limits.
set(VELMO_MAY_INCLUDE_profile platform device)
set(VELMO_MAY_INCLUDE_ui platform device profile)
set(VELMO_MAY_INCLUDE_lighting platform device profile ui)
set(VELMO_MAY_INCLUDE_pages platform device profile ui lighting)
set(VELMO_MAY_INCLUDE_gamemode platform device profile ui lighting pages)
set(VELMO_MAY_INCLUDE_editor platform device profile ui pages gamemode)
set(VELMO_MAY_INCLUDE_smarteyes platform device profile ui lighting)
set(VELMO_MAY_INCLUDE_cloud platform device profile ui pages)
set(VELMO_MAY_INCLUDE_app platform sim device profile ui pages lighting editor gamemode smarteyes cloud)
