// The renaming engine library; its sources are listed in CMakeLists.txt.
