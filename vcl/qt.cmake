# The Qt the class library is built on, found for the project and for the library built alone. From
# Qt 6.9 on, a private module is a package of its own, which Qt 6.10 and later want found by name;
# before, it came with its public module. Qt warns that a program built on one is tied to the exact Qt
# it was built with: the package depends on that Qt.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.9)
    set(QT_NO_PRIVATE_MODULE_WARNING ON)
    find_package(Qt6 REQUIRED COMPONENTS GuiPrivate)
endif()
