package com.swingshot.harness;

import com.quorvan.jniSub.WyNativeInterface;
import com.swingshot.host.NativeHost;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.stream.Stream;

/**
 * Drives the game library through a real virtual machine: starts the game headless, sends
 * commands both ways, delivers events from several threads at once and checks that each one
 * reaches the game once, one per frame, in order per thread, with the right bus messages.
 *
 * Arguments: the library file, the assets directory.
 */
public final class BridgeHarness {
    private static int failures = 0;

    private static synchronized void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    private static List<String> lines(String text) {
        List<String> out = new ArrayList<>();
        for (String line : text.split("\n")) {
            if (!line.isEmpty()) out.add(line);
        }
        return out;
    }

    /** The reward message of a placement, as the game maps them; -1 for none. */
    private static int rewardMessage(int placement) {
        int[] messages = {-1, 0, 1, 2, 9, 10, 11, 13};
        return placement >= 1 && placement <= 7 ? messages[placement] : -1;
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        Path save = Files.createTempDirectory("swingshot-java-");
        try {
            run(args[1], save);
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
        System.out.println("java bridge harness: all checks passed");
    }

    private static void run(String assets, Path save) throws Exception {
        NativeHost.nativeSetPaths(assets, save.toString());
        check(NativeHost.nativeInit(621, 1104), "the game starts: " + NativeHost.nativeStartError());
        check(NativeHost.nativeStartError().isEmpty(), "a started game has no start error");
        for (int i = 0; i < 10; i++) NativeHost.nativeRender();
        NativeHost.nativeTakeEvents();
        NativeHost.nativeTakeMessages();
        WyNativeInterface.takeCommands();

        // Native to host, from the host's thread and from a native thread the bridge attaches.
        String text = "gold \u00e9 \ud83d\ude00 \"quoted\"";
        check(text.equals(NativeHost.nativeCallHost("echo", text)), "echo keeps the text intact");
        check(text.equals(NativeHost.nativeCallHostFromNewThread("echo", text)), "echo from a native thread");
        check("".equals(NativeHost.nativeCallHost("null", "")), "a null reply reads as empty");
        check("".equals(NativeHost.nativeCallHost("throw", "")), "a throwing host reads as empty");
        check("ok".equals(NativeHost.nativeCallHost("echo", "ok")), "the bridge works after an exception");
        List<String[]> sent = WyNativeInterface.takeCommands();
        check(sent.size() == 5 && sent.get(0)[0].equals("echo") && sent.get(0)[1].equals(text),
                "the host records each command once with its argument");

        // Host to native from several threads at once.
        final int threads = 4;
        final int perThread = 40;
        final CountDownLatch go = new CountDownLatch(1);
        List<Thread> senders = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            final int id = t;
            Thread sender = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                for (int i = 0; i < perThread; i++) {
                    String reply;
                    if (i % 10 == 3) {
                        reply = WyNativeInterface.CallC("rewardAdsOver", Integer.toString(i % 9));
                    } else if (i % 10 == 7) {
                        reply = WyNativeInterface.CallC("netStateChanged", "t" + id + "-" + i);
                    } else {
                        reply = WyNativeInterface.CallC("harnessEvent", "t" + id + "-" + i);
                    }
                    if (!"".equals(reply)) check(false, "CallC answers an empty string");
                }
            });
            senders.add(sender);
            sender.start();
        }
        go.countDown();
        for (Thread sender : senders) sender.join();

        int dropped = threads * (perThread / 10);
        int queued = threads * perThread - dropped;
        check(NativeHost.nativePendingEvents() == queued,
                "netStateChanged is dropped, everything else is queued (" + NativeHost.nativePendingEvents() + ")");

        // One event per frame, each once, in order per thread.
        List<String> delivered = new ArrayList<>();
        for (int frame = 0; frame < queued; frame++) {
            NativeHost.nativeRender();
            List<String> now = lines(NativeHost.nativeTakeEvents());
            if (now.size() != 1) check(false, "frame " + frame + " handled " + now.size() + " events");
            delivered.addAll(now);
        }
        NativeHost.nativeRender();
        check(lines(NativeHost.nativeTakeEvents()).isEmpty(), "nothing is left after the queue is drained");
        check(delivered.size() == queued, "every queued event is delivered (" + delivered.size() + ")");

        Map<Integer, Integer> nextHarnessSeq = new HashMap<>();
        List<Integer> expectedMessages = new ArrayList<>();
        int rewardEvents = 0;
        for (String line : delivered) {
            String[] parts = line.split("\t", -1);
            if (parts[0].equals("harnessEvent")) {
                String[] ids = parts[1].substring(1).split("-");
                int thread = Integer.parseInt(ids[0]);
                int seq = Integer.parseInt(ids[1]);
                int previous = nextHarnessSeq.getOrDefault(thread, -1);
                if (seq <= previous) check(false, "thread " + thread + " event " + seq + " out of order");
                nextHarnessSeq.put(thread, seq);
            } else if (parts[0].equals("rewardAdsOver")) {
                rewardEvents++;
                int message = rewardMessage(Integer.parseInt(parts[1]));
                if (message >= 0) expectedMessages.add(message);
            } else {
                check(false, "unexpected event " + line);
            }
        }
        check(rewardEvents == threads * (perThread / 10), "every rewardAdsOver arrives once");
        List<Integer> messages = new ArrayList<>();
        for (String line : lines(NativeHost.nativeTakeMessages())) messages.add(Integer.parseInt(line));
        check(messages.equals(expectedMessages),
                "reward messages follow the placements: " + messages + " vs " + expectedMessages);

        // The other events and their messages.
        String[][] events = {{"adsNotAvaliable", "", "3"}, {"rewardAdsShowFaied", "", "4"},
            {"rewardAdsLoaded", "", "5"}, {"rewardAdsOver", "7", "13"}, {"rewardAdsOver", "x", ""}};
        for (String[] event : events) {
            WyNativeInterface.CallC(event[0], event[1]);
            NativeHost.nativeRender();
            String got = NativeHost.nativeTakeMessages().trim();
            check(got.equals(event[2]), event[0] + " " + event[1] + " posts [" + event[2] + "], got [" + got + "]");
        }

        // Touches and the life cycle go through without trouble.
        NativeHost.nativeTouchDown(0, 300, 500);
        NativeHost.nativeRender();
        NativeHost.nativeTouchMove(0, 310, 510);
        NativeHost.nativeRender();
        NativeHost.nativeTouchUp(0, 310, 510);
        NativeHost.nativeRender();
        NativeHost.nativePause();
        NativeHost.nativeRender();
        NativeHost.nativeResume();
        check(NativeHost.nativeInit(621, 1104), "a second initialisation answers true");
        NativeHost.nativeRender();
    }
}
