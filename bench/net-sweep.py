#!/usr/bin/env python3
"""Room server capacity sweep on one core: korvex-server against a Node room framework.

For each client count a fresh korvex-server is pinned to one core and korvex-loadgen, pinned
to other cores, fills rooms of 40 that stream 60-byte states at 20 Hz; then the peer
benchmark in /work/shared/peers/colyseus (copied to a scratch directory and installed there
with `npm ci`) runs the same workload. It prints one table with both and, for each server,
the saturation point: the largest load with at least 99 % delivered and p99 at most 25 ms.

    bench/net-sweep.py [--clients 40,400,...] [--seconds 10] [--warmup 5]
                       [--server-core 0] [--loadgen-cores 2-14] [--colyseus-rooms 1,2,3,4]
                       [--no-colyseus] [--build build-bench]

A manual benchmark (several minutes, 15 cores in mind); everything stays on 127.0.0.1 and
every process it starts is stopped by its PID.
"""

import argparse
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER = "/work/shared/peers/colyseus"
DELIVERED_BAR = 0.99
P99_BAR_MS = 25.0


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DKORVEX_TESTS=OFF", "-DKORVEX_BENCH=OFF", "-DKORVEX_DESKTOP=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count()), "--target",
                    "korvex-server", "korvex-loadgen"], check=True, stdout=subprocess.DEVNULL)


def korvex_point(build_dir, clients, args, port):
    server = subprocess.Popen(
        ["taskset", "-c", args.server_core, os.path.join(build_dir, "korvex-server"),
         "--bind", "127.0.0.1", "--port", str(port), "--log-level", "warn", "--max-rooms",
         "1000"], stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline()
        if "listening on" not in line:
            return {"clients": clients, "error": "the server did not start"}
        limit = 120 + args.warmup + args.seconds
        run = subprocess.run(
            ["taskset", "-c", args.loadgen_cores, os.path.join(build_dir, "korvex-loadgen"),
             "--server", f"127.0.0.1:{port}", "--clients", str(clients), "--room-size", "40",
             "--rate", "20", "--bytes", "60", "--seconds", str(args.seconds), "--warmup",
             str(args.warmup), "--server-pid", str(server.pid)],
            capture_output=True, text=True, timeout=limit)
        if run.returncode != 0:
            return {"clients": clients, "error": run.stderr.strip().splitlines()[-1:]}
        return json.loads(run.stdout.strip().splitlines()[-1])
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=5)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def colyseus_points(args):
    scratch = tempfile.mkdtemp(prefix="korvex-colyseus-")
    peer = os.path.join(scratch, "colyseus")
    shutil.copytree(PEER, peer)
    for dirpath, dirnames, filenames in os.walk(peer):
        os.chmod(dirpath, 0o755)
        for f in filenames:
            os.chmod(os.path.join(dirpath, f), 0o644 | (0o111 if f.endswith(".sh") else 0))
    try:
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=peer, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = os.path.join(peer, "results", "korvex-sweep.json")
        subprocess.run(["taskset", "-c", "1", "node", "bench.mjs", "--server", "colyseus",
                        "--rooms", args.colyseus_rooms, "--warmup", str(args.warmup),
                        "--measure", str(args.seconds), "--server-core", args.server_core,
                        "--lg-cores", args.loadgen_cores, "--out", out], cwd=peer, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            points = json.load(f)["points"]
        rows = []
        for p in points:
            if p.get("error"):
                rows.append({"clients": p.get("clients"), "error": p["error"]})
                continue
            rows.append({"clients": p["clients"], "rooms": p["rooms"],
                         "expected_per_s": p["expectedMsgsPerSec"],
                         "delivered_per_s": p["deliveredMsgsPerSec"],
                         "delivered_fraction": p["deliveredFraction"],
                         "p50_ms": p["latencyMs"]["p50"], "p99_ms": p["latencyMs"]["p99"],
                         "max_ms": p["latencyMs"]["max"], "server_cpu": p["serverCpuPct"],
                         "server_rss_mb": p["serverRssMB"]})
        return rows
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def meets_bar(row):
    return ("error" not in row and row["delivered_fraction"] >= DELIVERED_BAR
            and row["p99_ms"] <= P99_BAR_MS)


def print_table(results):
    print("| server | rooms | clients | expected/s | delivered/s | delivered | p50 ms | p99 ms "
          "| max ms | server CPU % | server RSS MB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, rows in results:
        for r in rows:
            if "error" in r:
                print(f"| {name} | | {r.get('clients')} | failed: {r['error']} |||||||")
                continue
            cpu = "–" if r["server_cpu"] is None else f"{r['server_cpu']:.0f}"
            rss = "–" if r["server_rss_mb"] is None else f"{r['server_rss_mb']:.0f}"
            print(f"| {name} | {r['rooms']} | {r['clients']} | {r['expected_per_s']:.0f} "
                  f"| {r['delivered_per_s']:.0f} | {100 * r['delivered_fraction']:.2f} % "
                  f"| {r['p50_ms']:.2f} | {r['p99_ms']:.1f} | {r['max_ms']:.0f} | {cpu} "
                  f"| {rss} |")
    print(f"\nSaturation point (largest load with >= {100 * DELIVERED_BAR:.0f} % delivered "
          f"and p99 <= {P99_BAR_MS:.0f} ms, one server core):")
    for name, rows in results:
        good = [r for r in rows if meets_bar(r)]
        best = max(good, key=lambda r: r["clients"]) if good else None
        print(f"- {name}: " + (f"{best['clients']} clients ({best['rooms']} rooms), "
                               f"{best['delivered_per_s']:.0f} states/s delivered, "
                               f"p99 {best['p99_ms']:.1f} ms, server CPU {best['server_cpu']:.0f} %"
                               if best else "no point met the bar"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clients", default="40,400,800,1200,1600,2000,2400,2800,3200")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--warmup", type=float, default=5)
    parser.add_argument("--server-core", default="0")
    parser.add_argument("--loadgen-cores", default="2-14")
    parser.add_argument("--colyseus-rooms", default="1,2,3,4")
    parser.add_argument("--no-colyseus", action="store_true")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    args = parser.parse_args()

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    build(args.build)
    korvex = []
    misses = 0
    for i, clients in enumerate(int(c) for c in args.clients.split(",")):
        row = korvex_point(args.build, clients, args, 47850 + i)
        korvex.append(row)
        print(f"korvex-server {clients} clients: {json.dumps(row)}", file=sys.stderr)
        misses = 0 if meets_bar(row) else misses + 1
        if misses == 2:
            break  # two points past saturation are enough
        time.sleep(1)
    results = [("korvex-server", korvex)]
    if not args.no_colyseus:
        results.append(("colyseus 0.18", colyseus_points(args)))
    print_table(results)


if __name__ == "__main__":
    main()
