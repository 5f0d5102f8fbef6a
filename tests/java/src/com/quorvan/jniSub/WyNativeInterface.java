package com.quorvan.jniSub;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/** The host side of the game's command channel, as a scripted host: every command is recorded. */
public final class WyNativeInterface {
    private static final List<String[]> commands = new ArrayList<>();

    private WyNativeInterface() {}

    /** Answers a command of the game: "MKDir" creates the directory, "echo" answers its argument. */
    public static String NativeInvoke(String command, String argument) {
        synchronized (commands) {
            commands.add(new String[] {command, argument});
        }
        switch (command) {
            case "MKDir":
                try {
                    Files.createDirectories(Paths.get(argument));
                    return "true";
                } catch (Exception e) {
                    return "false";
                }
            case "echo":
                return argument;
            case "null":
                return null;
            case "throw":
                throw new IllegalStateException("scripted failure");
            default:
                return "";
        }
    }

    /** The commands received so far, oldest first; the list is emptied. */
    public static List<String[]> takeCommands() {
        synchronized (commands) {
            List<String[]> taken = new ArrayList<>(commands);
            commands.clear();
            return taken;
        }
    }

    /** The game's event entry: queues (name, argument) for the game's main loop. */
    public static native String CallC(String name, String argument);
}
