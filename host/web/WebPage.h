#pragma once

// What the page's script (library_swingshot.js) does for the web host. Strings are UTF-8 and
// only read during the call; pointers index the module's memory.
extern "C" {

// The canvas's drawing-buffer size for its size on the page and the screen's pixel density,
// keeping at most maxPixels pixels (0: no limit). Also sets the canvas to it.
void swingshot_page_canvas_size(int maxPixels, int* width, int* height);
// A point of the page (CSS pixels from the window's top-left) in drawing-buffer pixels of the canvas.
void swingshot_page_canvas_point(double clientX, double clientY, float* x, float* y);
// Shows width x height RGBA pixels (top row first) on the canvas.
void swingshot_page_present(const unsigned char* rgba, int width, int height);
// Hands the committed save (one database file) to the page, which keeps it in IndexedDB.
void swingshot_page_persist(const unsigned char* bytes, int size);
// Opens an address in a new tab; 0 when the browser refused.
int swingshot_page_open_url(const char* url);
// Vibrates where the browser can; 0 when it cannot.
int swingshot_page_vibrate(int milliseconds);
// Shows one line to the player under the canvas (a problem that stops or limits play).
void swingshot_page_notice(const char* line);
// The game reached its first frame in which the battle takes touches.
void swingshot_page_battle_ready(int frame);
// A frame ran: its number and the milliseconds it took.
void swingshot_page_frame_done(int frame, double milliseconds);

// Sound through the browser: files are paths in the module's file system, volumes 0..1.
void swingshot_audio_preload(const char* path);
void swingshot_audio_play_music(const char* path, int loop, double volume);
void swingshot_audio_stop_music(void);
void swingshot_audio_pause_music(void);
void swingshot_audio_resume_music(void);
void swingshot_audio_set_music_volume(double volume);
void swingshot_audio_play_effect(int id, const char* path, int loop, double volume);
void swingshot_audio_stop_effect(int id);
void swingshot_audio_pause_effect(int id);
void swingshot_audio_resume_effect(int id);
void swingshot_audio_stop_all_effects(void);
void swingshot_audio_unload(const char* path);
void swingshot_audio_set_effects_volume(double volume);
}
