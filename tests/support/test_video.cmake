# kadrel_test_video: the MPEG-2 test-video generator (a frame code in every picture), DVDs
# authored from its streams, DGIndex project files, damaged copies, and the Autocrop corpus
# of real-looking encodes made by the ffmpeg tool. A library of its own,
# included by tests/support and by bench/, so the benchmark can use it without the test main.
if(NOT TARGET kadrel_test_video)
  add_library(kadrel_test_video STATIC
    ${CMAKE_CURRENT_LIST_DIR}/test_video.h
    ${CMAKE_CURRENT_LIST_DIR}/test_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_encoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_reference.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffmpeg_handles.h
    ${CMAKE_CURRENT_LIST_DIR}/frame_code.h
    ${CMAKE_CURRENT_LIST_DIR}/frame_code.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_dvd.h
    ${CMAKE_CURRENT_LIST_DIR}/test_dvd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dvd_test_disc.h
    ${CMAKE_CURRENT_LIST_DIR}/track_fixtures.h
    ${CMAKE_CURRENT_LIST_DIR}/track_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/autocrop_corpus.h
    ${CMAKE_CURRENT_LIST_DIR}/autocrop_corpus.cpp)
  target_include_directories(kadrel_test_video PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kadrel_test_video PUBLIC Qt6::Core Qt6::Gui PRIVATE PkgConfig::FFMPEG)
endif()
