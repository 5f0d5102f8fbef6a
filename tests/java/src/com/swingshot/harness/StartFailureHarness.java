package com.swingshot.harness;

import com.swingshot.host.NativeHost;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A Java host whose stage table cannot be read (nested past what the reader takes): the renderer's
 * initialisation answers false, and so does a later one (a recreated surface); the start error
 * names the table, and the frame and life-cycle entries still go through.
 *
 * Arguments: the library file.
 */
public final class StartFailureHarness {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Path assets = Files.createTempDirectory("swingshot-badtable-");
        Path save = Files.createTempDirectory("swingshot-java-");
        Path tables = Files.createDirectory(assets.resolve("json"));
        Files.writeString(tables.resolve("stage.json"), "{\"1\": " + "[".repeat(1200) + "]".repeat(1200) + "}");
        try {
            NativeHost.nativeSetPaths(assets.toString(), save.toString());
            check(!NativeHost.nativeInit(360, 640), "a start with an unreadable table answers false");
            String why = NativeHost.nativeStartError();
            check(why.contains("json/stage.json"), "the start error names the table: [" + why + "]");
            for (int i = 0; i < 3; i++) NativeHost.nativeRender();
            NativeHost.nativePause();
            NativeHost.nativeResume();
            check(!NativeHost.nativeInit(360, 640), "a later initialisation after the failed start answers false");
            check(NativeHost.nativeStartError().equals(why), "the start error stays: [" + NativeHost.nativeStartError() + "]");
        } finally {
            for (Path dir : new Path[] {tables, assets, save}) {
                File[] left = dir.toFile().listFiles();
                if (left != null) for (File f : left) f.delete();
                dir.toFile().delete();
            }
        }
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("start failure harness: all checks passed");
    }
}
