#pragma once

// The pictures each screen draws, handed to the engine's decoders before the screen opens, so
// that its first frame does not wait for them. The battle keeps its sprite sheets loaded for the
// whole run, so once decoded they serve every popup's frames; what a popup or a stage adds of its
// own (a plain picture, a skeleton's page) the texture cache keeps once asked for. The game only
// asks, on its own thread; the engine decodes on its own threads.
namespace screen_pictures {

// The battle's sheets, background, font and skeletons, after the daily or the offline reward when
// either is due (they open on top of the battle): while the logo shows.
void prefetchStart();
// What may follow a stage's end: the collection (and the offline reward's page, which is the
// same), the unlock notice after a win, the bullet supply after a loss, and what the stage the
// save now holds makes anew (the next one after a win): its enemy, rope, coins and banner.
void prefetchStageEnd(bool won);

} // namespace screen_pictures
