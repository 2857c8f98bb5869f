// The application core's UI library; its sources are listed in CMakeLists.txt.
