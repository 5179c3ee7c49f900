# One place for the language level, warnings and sanitizers: every target links tavrin_options.
add_library(tavrin_options INTERFACE)
target_compile_features(tavrin_options INTERFACE cxx_std_20)
target_compile_options(tavrin_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wdouble-promotion -Wformat=2 -Werror)
# mold links the test executables several times faster than ld; Debian's is used where it is
# installed, as scripts/lib/packages.txt has it. It makes no Windows executables.
if(NOT WIN32)
    find_program(TAVRIN_MOLD mold)
    if(TAVRIN_MOLD)
        target_link_options(tavrin_options INTERFACE -fuse-ld=mold)
    endif()
endif()
target_compile_definitions(tavrin_options INTERFACE
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER)

set(TAVRIN_SANITIZE "" CACHE STRING "Comma-separated sanitizers for the whole build, such as address,undefined")
if(TAVRIN_SANITIZE)
    add_compile_options(-fsanitize=${TAVRIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${TAVRIN_SANITIZE})
endif()

# The headers that nearly every file includes are compiled once per target instead of once per
# file: Qt's alone take most of each file's compile time. Clang stamps its precompiled headers
# with the time they were made unless told not to, and ccache cannot reuse a stamped one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(tavrin_options INTERFACE -Xclang -fno-pch-timestamp)
endif()
set(TAVRIN_COMMON_HEADERS
    <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList> <QUrl>
    <nlohmann/json.hpp> <optional> <vector>)
set(TAVRIN_WIDGET_HEADERS
    <QApplication> <QBoxLayout> <QLabel> <QLineEdit> <QMessageBox> <QPushButton> <QTimer>
    <QWidget>)
function(tavrin_precompile target)
    target_precompile_headers(${target} PRIVATE ${TAVRIN_COMMON_HEADERS} ${ARGN})
endfunction()
