# Precompiled headers for the targets with many sources: the Qt, QCoro, JSON and GoogleTest headers
# that nearly every file of them includes are compiled once per target.
# Measured on the sanitizer build of the whole tree: the compile time is spent generating code, not
# reading headers, so precompiled headers saved nothing (1,681 s of processor time with them against
# 1,646 s without, for the engine and table-screen tests with all they need). Off unless asked for.
option(FELTHAVEN_PCH "Precompile the heavy library headers of the larger targets" OFF)

set(FELTHAVEN_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QMap> <QtCore/QDebug>
  <QtCore/QPointer> <functional> <memory> <optional> <vector> <nlohmann/json.hpp>)
set(FELTHAVEN_PCH_WIDGETS ${FELTHAVEN_PCH_CORE}
  <QtGui/QPainter> <QtGui/QColor> <QtGui/QFont> <QtWidgets/QWidget> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QApplication>)

# felthaven_precompile(target CORE|WIDGETS [TESTS])
function(felthaven_precompile target kind)
  if(NOT FELTHAVEN_PCH)
    return()
  endif()
  set(headers ${FELTHAVEN_PCH_${kind}})
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Gives every target of the list that has at least `min` sources its precompiled headers: the
# widgets set when it links Qt Widgets, else the core set.
function(felthaven_precompile_targets min)
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count LESS min)
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    set(kind CORE)
    foreach(lib ${libs})
      if(lib STREQUAL "Qt6::Widgets" OR lib MATCHES "widgets|_ui$|_lobby|_panel$")
        set(kind WIDGETS)
      endif()
    endforeach()
    felthaven_precompile(${target} ${kind})
  endforeach()
endfunction()
