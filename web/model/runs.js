// The console's runs as one state. At most one program runs at a time, and
// the console shows one output: the last run that showed anything. Every
// event names its run; an event of a run that is not the one running (a
// late frame, first screens or a result after Stop) is refused, so that
// nothing of an older run reaches what the console shows, saves, copies,
// prints, jumps to, explains or announces. Pure: no DOM, tested under Node.
//
// A run: { id, commandLine, phase, result, error } with phase one of
// 'running', 'ended' (result: what the program gave), 'stopped', 'failed'
// (error: why). What the console shows is a showing: { run, output,
// complete }, a new object on every change, so that work put off for one
// (a drawing with the next frame) can tell that it is still the one shown.
// A stopped run shows the first screens that had reached the page, or
// nothing; a failed run shows nothing.

export function createRuns() {
  let nextId = 1;
  let running = null;
  let shown = null;

  const showing = (run, output, complete) => {
    shown = { run, output, complete };
    return shown;
  };
  const ongoing = (id) => running !== null && running.id === id;
  const end = (phase) => {
    const run = running;
    running = null;
    run.phase = phase;
    return run;
  };

  return {
    running: () => running,
    shown: () => shown,
    // Whether work put off for a showing may still draw it.
    current: (view) => view !== null && view === shown,
    // A new run, or null where one runs already (a second press is never
    // a second run).
    start(commandLine) {
      if (running) return null;
      running = { id: nextId++, commandLine, phase: 'running', result: null, error: null };
      return running;
    },
    // The first screens of the run that runs: output is what had reached
    // the page. Returns the showing, or null where refused.
    first(id, output) {
      if (!ongoing(id)) return null;
      return showing(running, output, false);
    },
    // The program ended: result is what it gave, output what of it the
    // console shows.
    result(id, result, output) {
      if (!ongoing(id)) return null;
      const run = end('ended');
      run.result = result;
      return showing(run, output, true);
    },
    // Stop: the run that runs ends here and shows its first screens if
    // they had been shown, or nothing. Returns its showing, or null where
    // nothing ran.
    stop() {
      if (!running) return null;
      const partial = shown && shown.run === running ? shown.output : null;
      return showing(end('stopped'), partial, false);
    },
    // The run could not run, or its answer could not be had: error says why.
    fail(id, error) {
      if (!ongoing(id)) return null;
      const run = end('failed');
      run.error = error;
      return showing(run, null, false);
    },
  };
}

// What the status line says: 'running' while a program runs; otherwise of
// the run shown: its exit status, 'trapped' where it ended with an error
// of its own (a trap: no exit status), 'stopped' or 'failed'; 'none' before
// any run.
export function statusOf(runs) {
  if (runs.running()) return { state: 'running' };
  const view = runs.shown();
  if (!view) return { state: 'none' };
  const { run } = view;
  if (run.phase === 'ended') {
    return run.result.error ? { state: 'trapped', error: run.result.error }
      : { state: 'ended', status: run.result.status };
  }
  return { state: run.phase };
}
