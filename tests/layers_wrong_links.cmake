# What the libraries linked while the widget classes took the screen watch from desktop/, with a Qt module
# the windows do not need: tests/layers.cmake names both.
set(links_core "ostrel_warnings")
set(links_prefs "Qt6::Core;ostrel_core;ostrel_warnings")
set(links_cli "Qt6::Core;ostrel_core;ostrel_warnings")
set(links_desktop "Qt6::Widgets;Qt6::DBus;ostrel_cli;ostrel_warnings;/usr/lib/x86_64-linux-gnu/libxcb.so;/usr/lib/x86_64-linux-gnu/libxcb-icccm.so")
set(links_widgets "Qt6::Widgets;ostrel_desktop;ostrel_pictures;ostrel_warnings")
set(links_ui "Qt6::Widgets;ostrel_cli;ostrel_desktop;Qt6::DBus;ostrel_core;ostrel_prefs;ostrel_widgets;ostrel_warnings")
