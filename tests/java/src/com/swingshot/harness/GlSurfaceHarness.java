package com.swingshot.harness;

import com.swingshot.host.NativeHost;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.HashSet;
import java.util.Set;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * Drives the game library as a phone's GL surface does: on a render thread of its own, with a
 * GL context current, it initialises the renderer, runs frames and touches, reads a frame back,
 * then recreates the surface on a fresh context and checks the next frame against the last one.
 *
 * Arguments: the game library, the test helper library, the assets directory, the folder for the
 * two pictures compared.
 */
public final class GlSurfaceHarness {
    private static final int WIDTH = 360;
    private static final int HEIGHT = 640;
    // The parity tolerance of the native suites: per channel, and the share of pixels beyond it.
    private static final int CHANNEL_TOLERANCE = 24;
    private static final double DIFFERING_SHARE = 0.004;

    private static int failures = 0;

    private static synchronized void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        Path save = Files.createTempDirectory("swingshot-gl-");
        try {
            Thread render = new Thread(() -> {
                try {
                    drive(args[2], save, new File(args[3]));
                } catch (Throwable t) {
                    check(false, "the render thread stopped: " + t);
                }
            }, "GLThread");
            render.start();
            render.join();
        } finally {
            try (Stream<Path> walk = Files.walk(save)) {
                walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            } catch (IOException ignored) {
            }
        }
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("GL surface harness: all checks passed");
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) NativeHost.nativeRender();
    }

    private static void drive(String assets, Path save, File pictures) throws IOException {
        String why = TestGl.makeContext(WIDTH, HEIGHT);
        if (!why.isEmpty()) {
            // No GL on this machine: the library itself is covered by the bridge harness.
            System.out.println("GL surface harness skipped: " + why);
            return;
        }
        NativeHost.nativeSetPaths(assets, save.toString());
        NativeHost.nativeInit(WIDTH, HEIGHT);
        frames(10);
        NativeHost.nativeTouchDown(0, WIDTH / 2f, HEIGHT / 2f);
        frames(1);
        NativeHost.nativeTouchMove(0, WIDTH / 2f + 10, HEIGHT / 2f + 10);
        frames(1);
        NativeHost.nativeTouchUp(0, WIDTH / 2f + 10, HEIGHT / 2f + 10);
        frames(1);
        byte[] before = TestGl.readFrame();
        check(before != null && before.length == WIDTH * HEIGHT * 4, "a frame reads back");
        if (before == null) return;
        check(showsAPicture(before), "the frame shows the game, not a clear colour");
        NativeHost.nativeTakeNotifications();

        // The surface is recreated: the old context dies and a new one is current.
        why = TestGl.makeContext(WIDTH, HEIGHT);
        check(why.isEmpty(), "a second context: " + why);
        NativeHost.nativeInit(WIDTH, HEIGHT);
        check(NativeHost.nativeTakeNotifications().equals("comeToForeground\n"),
                "the second initialisation posts the come-to-foreground notification once");
        frames(1);
        byte[] after = TestGl.readFrame();
        int differing = differing(before, after);
        boolean same = differing <= DIFFERING_SHARE * WIDTH * HEIGHT;
        check(same, "the frame after the new context equals the one before (" + differing + " pixels differ)");
        // Kept for a look whatever the outcome.
        pictures.mkdirs();
        write(before, new File(pictures, "gl_surface_before.png"));
        write(after, new File(pictures, "gl_surface_after.png"));
        if (!same) System.err.println("pictures in " + pictures);
        frames(5);
        TestGl.destroyContext();
    }

    /** More than one pixel in forty away from the corner's colour, in many colours. */
    private static boolean showsAPicture(byte[] rgba) {
        int away = 0;
        Set<Integer> colours = new HashSet<>();
        for (int i = 0; i < rgba.length; i += 4) {
            int c = ((rgba[i] & 0xff) << 16) | ((rgba[i + 1] & 0xff) << 8) | (rgba[i + 2] & 0xff);
            colours.add(c);
            if (Math.abs((rgba[i] & 0xff) - (rgba[0] & 0xff)) + Math.abs((rgba[i + 1] & 0xff) - (rgba[1] & 0xff))
                    + Math.abs((rgba[i + 2] & 0xff) - (rgba[2] & 0xff)) > 30) {
                away++;
            }
        }
        return away > rgba.length / 40 && colours.size() > 16;
    }

    private static int differing(byte[] a, byte[] b) {
        if (a == null || b == null || a.length != b.length) return Integer.MAX_VALUE;
        int n = 0;
        for (int i = 0; i < a.length; i += 4) {
            for (int k = 0; k < 4; k++) {
                if (Math.abs((a[i + k] & 0xff) - (b[i + k] & 0xff)) > CHANNEL_TOLERANCE) {
                    n++;
                    break;
                }
            }
        }
        return n;
    }

    private static void write(byte[] rgba, File file) throws IOException {
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                int i = (y * WIDTH + x) * 4;
                image.setRGB(x, y, ((rgba[i + 3] & 0xff) << 24) | ((rgba[i] & 0xff) << 16)
                        | ((rgba[i + 1] & 0xff) << 8) | (rgba[i + 2] & 0xff));
            }
        }
        ImageIO.write(image, "png", file);
    }
}
