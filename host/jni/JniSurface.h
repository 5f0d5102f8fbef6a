#pragma once

// The GL side of the renderer initialisation entry: the library draws with GL ES on whatever
// context the Java host made current on its rendering thread before calling in.
namespace jni_surface {

// The first initialisation: a GL backend on the current context becomes the director's (with no
// usable context one line says so and nothing is drawn).
void surfaceCreated(int width, int height);
// A later one while the application lives: the old context is gone with every name in it. The
// backend forgets them, starts again on the new context (every live texture uploads again on its
// next draw) and the engine's come-to-foreground notification is posted.
void surfaceRecreated(int width, int height);

} // namespace jni_surface
