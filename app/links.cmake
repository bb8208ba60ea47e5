# Libraries of the system that the main program's windows link to, and the
# shared sources they compile in: the dialog title bar and its registry class.
# Included by the services' library (session/CMakeLists.txt), below every window.
target_link_libraries(RailkeepSession PUBLIC RailkeepTools RailkeepLister RkCommonTitleBar RkCommonRegistry RkReport)
