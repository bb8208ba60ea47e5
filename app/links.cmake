# Libraries of the system that the main program links to, and the shared
# sources it compiles in: the dialog title bar and its registry class.
target_link_libraries(RailkeepAppCore PUBLIC RailkeepTools RailkeepLister RkCommonTitleBar RkCommonRegistry RkReport)
