# Windows only, included by tests/CMakeLists.txt after tst_win32 is made: the stand-in of the classic player
# that tst_win32 starts, a plain Win32 program built beside the test (the test looks for it there). Linked
# statically, so it runs without the MinGW runtime's DLLs.
add_executable(standin-player WIN32 ${CMAKE_CURRENT_LIST_DIR}/standin/StandInPlayer.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/standin/StandInProtocol.h)
target_link_libraries(standin-player PRIVATE orvella_warnings shell32)
target_link_options(standin-player PRIVATE -static)
set_target_properties(standin-player PROPERTIES RUNTIME_OUTPUT_DIRECTORY "$<TARGET_FILE_DIR:tst_win32>")
add_dependencies(tst_win32 standin-player)
# The player's window class is one per session: no other test may run a stand-in meanwhile. Under Wine its
# window needs a display (Xvfb), whatever Qt platform the test itself uses.
set_tests_properties(win32 PROPERTIES RUN_SERIAL TRUE)
# The floor under Orvella's figures at rest under Wine (scripts/windows/measure): a bare Qt window, the same
# program as the Linux measurement's.
add_executable(orvella-bare-window WIN32 ${CMAKE_SOURCE_DIR}/benches/probe/bare_window.cpp)
target_link_libraries(orvella-bare-window PRIVATE Qt6::Widgets orvella_warnings)
set_target_properties(orvella-bare-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "$<TARGET_FILE_DIR:tst_win32>")
