// GStreamer, opened at run time. Only the music's own files include this (it brings in
// GStreamer's headers); they call GStreamer through the pointers in torvik::gst.
#pragma once

#include <gst/gst.h>

#include <QString>

namespace torvik {

// GStreamer is opened by name with the first melody rather than linked: linked, its libraries
// would be loaded and relocated before the intro shows, for music that starts only when the
// intro is left. These are the few functions the player calls, resolved from it.
#define TORVIK_GST_FUNCTIONS(X)                                                                  \
  X(gst_init_check) X(gst_parse_launch) X(gst_bin_get_by_name) X(gst_element_get_bus)            \
  X(gst_element_set_state) X(gst_element_get_state) X(gst_element_query_position)               \
  X(gst_element_seek_simple) X(gst_system_clock_obtain) X(gst_pipeline_use_clock)               \
  X(gst_bus_add_watch) X(gst_bus_remove_watch) X(gst_bus_pop_filtered)                          \
  X(gst_message_parse_error) X(gst_mini_object_unref) X(gst_object_unref)                       \
  X(gst_util_set_object_arg) X(g_object_set) X(g_object_class_find_property)                    \
  X(g_signal_connect_data) X(g_error_free)

namespace gst {
#define TORVIK_GST_POINTER(name) extern decltype(&::name) name;
TORVIK_GST_FUNCTIONS(TORVIK_GST_POINTER)
#undef TORVIK_GST_POINTER
}  // namespace gst

// Opens and starts GStreamer once per process; throws MediaError with the reason when it cannot.
void InitGstreamer();

// The text carried by an error message of the bus.
QString ErrorText(GstMessage* message);

// The text of the first error waiting on `bus`, empty when there is none.
QString TakeError(GstBus* bus);

}  // namespace torvik
