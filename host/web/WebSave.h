#pragma once

namespace host {

// Keeps the settings store's file in the browser: the page restores it from IndexedDB into the
// save folder before the game starts, and after every commit the committed content is handed back
// to the page, which stores it in IndexedDB (at most once a frame, the latest commit).
namespace web_save {

// Starts following the commits of the store, which the run has opened.
void follow();
// After each frame: hands the latest commit to the page.
void afterFrame();

} // namespace web_save
} // namespace host
