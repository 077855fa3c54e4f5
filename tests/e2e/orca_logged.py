"""Runs Orca with its debug log written line by line, so a test can wait on
what it says while it runs; Orca itself keeps that file fully buffered.

It also leaves other Orca instances of the same user alone: Orca refuses to
start beside one, and its process name would make others refuse it.
"""
import builtins
import runpy
import sys

launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
scope = launcher["main"].__globals__


def line_buffered_open(file, mode="r", *args, **kwargs):
    if "w" in mode:
        kwargs["buffering"] = 1
    return builtins.open(file, mode, *args, **kwargs)


scope["open"] = line_buffered_open
scope["otherOrcas"] = lambda: []
scope["setProcessName"] = lambda name: False
sys.argv[0] = "orca"
sys.exit(scope["main"]())
