// The file-list library; its sources are listed in CMakeLists.txt.
