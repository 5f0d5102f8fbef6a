#pragma once

// The pictures each screen draws, handed to the engine's decoders while the screen before it
// shows, so that its first frame does not wait for them: only what the next screens draw, since
// every picture decoded is memory held (the engine lets go of what no screen drew for a while).
// The game only asks, on its own thread; the engine decodes on its own threads.
namespace screen_pictures {

// While the logo shows: the first screen's pictures. The daily reward when it is due (it covers
// the battle); else the battle's, with the offline reward's page when that is due (it opens on
// top of the battle).
void prefetchStart();
// When the daily or the offline reward opens over the battle: what follows it (the offline
// reward after the daily one when both are due, the battle under both).
void prefetchAfterReward();
// What may follow a stage's end: the collection (and the offline reward's page, which is the
// same), the unlock notice after a win, the bullet supply after a loss.
void prefetchStageEnd(bool won);
// When the collection opens: the shop that follows it (and the unlock notice the shop may open on).
void prefetchShop();
// When a stage's bird flies in: the popup a tap on it opens.
void prefetchBirdPopup();
// When the shop opens: the stage it starts, as the save now holds it (its enemy, rope, coins,
// banner, obstacles, bird) and the battle around it.
void prefetchNextStage();

} // namespace screen_pictures
