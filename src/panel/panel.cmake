# The exchange panel beside the board (or in its own window): its sheets and charts.
add_library(torvik_panel STATIC src/panel/exchange_panel.cpp src/panel/exchange_panel_sheets.cpp
            src/panel/exchange_panel_chart.cpp src/panel/panel_paint.h src/panel/exchange_panel.h)
target_link_libraries(torvik_panel PUBLIC torvik_look)
