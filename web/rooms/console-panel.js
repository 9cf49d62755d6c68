// The console: the commands that run a program, Stop, and what the run
// shown wrote (standard output through the view, which draws only the
// lines on screen; standard error; the exit status), its jumps, its print
// copy, Copy and Save. One program runs at a time (runs.js); the folder
// gives a run the file it reads, and takes what it wrote.
//
// Its events: onRunning(run), a run starts (or none runs: null); onShown(
// taught), an output is shown whose items can be explained ({ kind:
// 'dump', selection, data, feeds, lineText } or { kind: 'table', lineText }),
// or none (null); onJump(line, where), a jump was pressed.
import { catalog, SELECTIONS, TABLE } from '../model/catalog.js';
import { commandLine as commandLineOf } from '../model/command-line.js';
import { sectionName, shownSections } from '../model/dump-layout.js';
import { sizeText } from '../model/format.js';
import { bytesOf, indexOutput, lineBytes } from '../model/output-index.js';
import { createRuns, statusOf } from '../model/runs.js';
import { PROGRAM_LOCALES } from '../model/texts.js';
import { announce, button, copyText, offer } from './dom.js';
import { shownText } from './output-view.js';

// The page keeps this much of a program's standard output, the dump of a
// 5 MiB file as any selection among it (a test may set a smaller limit
// before the page starts).
const OUTPUT_LIMIT = globalThis.mostrabyteOutputLimit ?? 384 << 20;
// What the page keeps of a program's standard error.
const ERROR_LIMIT = 1 << 20;
// The most lines printed, and the largest output copied as text.
const PRINT_LINES = 50000;
const COPY_LIMIT = 32 << 20;
// What the console shows where a run has no output.
const NOTHING = { blocks: [], blockSize: 1, size: 0 };

// The widest text of an item of each reading, from the templates.
const WIDEST = { u8: 5, i8: 7, char: 6, i16: 9, i32: 14, f32: 50 };
// The most that a dump of a file of size bytes can take, from the layout
// of its sections and the widest text of each item, so that the page can
// say before a run how much of it it will keep.
function dumpBound(selection, size) {
  let bound = 3 * catalog.headerRule.length + 64;
  for (const section of shownSections(catalog, selection)) {
    const items = Math.floor(size / section.width);
    bound += section.label.length + catalog.sectionEnd.length + items * WIDEST[section.reading] +
      Math.ceil(items / section.perLine) * catalog.continuation.length;
  }
  return bound;
}

// elements: the console's own, by name (see main.js); view: the output
// view; folder: the page's folder; language: the page's; programs: the
// worker's client, or null where the browser cannot run them.
export function createConsole(elements, { view, folder, language, programs }) {
  const { say } = language;
  const size = (bytes) => sizeText(bytes, language.code);
  const runs = createRuns();
  const listeners = { running: [], shown: [], jump: [] };
  const tell = (kind, ...what) => {
    for (const listener of listeners[kind]) listener(...what);
  };
  const shownOutput = () => runs.shown()?.output ?? null;
  const lineText = (line) => {
    const output = shownOutput();
    return output ? shownText(lineBytes(output.stdout, output.index, line)) : '';
  };

  // The selections, 1 to 15 with their files, and the table.
  function fillSelections() {
    const option = (value, text) => new Option(text, value);
    elements.selection.replaceChildren(
      ...SELECTIONS.map(({ number, file }) => option(String(number), `${number} – ${file}`)),
      option(String(TABLE), `${TABLE} – ${catalog.tableName}`),
    );
    elements.selection.value = '5';
  }

  // While a program runs, the controls that would start another say they
  // are unavailable (and do nothing); they keep the focus, so that the
  // keyboard stays where it was.
  function showRunning() {
    const run = runs.running();
    for (const control of elements.runs) {
      if (run) control.setAttribute('aria-disabled', 'true');
      else control.removeAttribute('aria-disabled');
    }
    elements.stop.disabled = !run;
    announce(elements.running, run ? say('running', { command: run.commandLine }) : '');
    if (run) document.body.dataset.running = run.commandLine;
    else delete document.body.dataset.running;
    showStatus();
    tell('running', run);
  }

  // The status line: "running" while a program runs, else the shown run's
  // exit status, or that it was stopped, failed or ended with an error.
  const STATUS_WORDS = { none: 'noStatusYet', running: 'statusRunning', stopped: 'statusStopped',
    failed: 'statusFailed', trapped: 'statusTrapped' };
  function showStatus() {
    const status = statusOf(runs);
    const { status: line } = elements;
    if (status.state === 'ended') {
      delete line.dataset.text; // a number now, in no language
      line.textContent = status.status === null ? '–' : String(status.status);
    } else {
      line.dataset.text = STATUS_WORDS[status.state];
      line.textContent = say(STATUS_WORDS[status.state]);
    }
    document.body.dataset.state = status.state;
  }

  // The jumps: the top, each section by its label, the end; each puts the
  // view on its line and the focus in the output.
  function renderJumps() {
    const output = shownOutput();
    const jumps = [];
    const jump = (text, label, line, where) => button(text, label, () => {
      view.scrollToLine(line);
      tell('jump', line, where);
      elements.stdout.focus({ preventScroll: true });
    });
    if (output && output.index.lineCount >= 2) {
      jumps.push(jump(say('top'), say('topLabel'), 0, 'top'));
      for (const { label, line } of output.index.sections) {
        const name = sectionName(label);
        jumps.push(jump(name, say('jumpLabel', { part: name }), line, 'section'));
      }
      jumps.push(jump(say('end'), say('endLabel'), output.index.lineCount - 1, 'end'));
    }
    elements.jumps.replaceChildren(...jumps);
  }

  // The print copy: the whole output, where it is not too long.
  function renderPrint(output) {
    const lines = output.index.lineCount;
    elements.print.textContent = lines <= PRINT_LINES
      ? shownText(bytesOf(output.stdout, 0, output.stdout.size))
      : say('printTooLong', { count: lines });
  }

  // Save takes the shown output from one Blob, made when first asked for
  // and let go when another output is shown.
  const saved = { output: null, url: null };
  function savedUrl() {
    const { output } = runs.shown();
    if (saved.output !== output) {
      letGo();
      saved.output = output;
      saved.url = URL.createObjectURL(new Blob(output.stdout.blocks, { type: 'text/plain;charset=utf-8' }));
    }
    return saved.url;
  }
  function letGo() {
    if (saved.url) URL.revokeObjectURL(saved.url);
    saved.output = null;
    saved.url = null;
  }

  // What the console says of a run that ended without its whole output
  // (stopped, with the first screens it had shown, or failed), or that
  // ended with an error of its own.
  function endedText(showing) {
    const { run, output } = showing;
    if (run.phase === 'failed') return say('failed', { command: run.commandLine, error: run.error });
    if (run.phase === 'ended') return say('trapped', { command: run.commandLine, error: run.result.error });
    return output ? say('stoppedShown', { command: run.commandLine, size: output.stdout.size })
      : say('stopped', { command: run.commandLine });
  }

  function summaryText(showing, lines) {
    const { run, complete } = showing;
    if (!complete) return endedText(showing);
    const { result } = run;
    return [
      result.error ? say('summaryTrapped', { command: run.commandLine, count: lines, error: result.error })
        : result.cut ? say('summaryCut', { command: run.commandLine, count: lines })
          : say('summary', { command: run.commandLine, count: lines, status: result.status }),
      elements.stderr.textContent.trim(),
    ].filter(Boolean).join(' ');
  }

  // Shows a run's output as runs gave it: first screens, the whole output,
  // or a run that was stopped or failed. Work put off for later (a long
  // output is drawn with the next frame; the jumps, the print copy, the
  // summary and the explanation take tasks of their own, so that none
  // keeps the page busy long) is dropped if another showing came meanwhile;
  // body[data-settled] says when the last of it is done.
  function present(showing, taught = { kind: null }) {
    delete document.body.dataset.settled;
    if (saved.output && saved.output !== showing.output) letGo();
    const { run, output, complete } = showing;
    const result = complete ? run.result : null;
    const stdout = output?.stdout ?? NOTHING;
    const index = output?.index ?? indexOutput(NOTHING);
    elements.commandLine.textContent = `$ ${run.commandLine}`;
    elements.stderr.textContent = result ? new TextDecoder().decode(bytesOf(result.stderr, 0, result.stderr.size)) : '';
    announce(elements.cutNote, result?.cut ? say('cutNote', { limit: size(OUTPUT_LIMIT) })
      : result?.errorCut ? say('errorCutNote', { limit: size(ERROR_LIMIT) }) : '');
    elements.copy.disabled = !output;
    elements.save.disabled = !output;
    showStatus();
    const final = run.phase !== 'running';
    if (final && (!complete || result.error)) announce(elements.notice, endedText(showing));
    if (!complete) tell('shown', null);
    const later = (fn) => () => runs.current(showing) && fn();
    const settled = () => {
      document.body.dataset.settled = run.commandLine;
    };
    const draw = later(() => {
      view.show(stdout, index);
      elements.commandLine.scrollIntoView({ block: 'start' });
      performance.mark(`mostrabyte:${final ? 'shown' : 'first screens of'} ${run.commandLine}`);
      if (final) {
        document.body.dataset.ran = run.commandLine;
        document.body.dataset.shownAt = performance.now().toFixed(1);
        // (the frame that draws it, for the timeline)
        requestAnimationFrame(() => performance.mark(`mostrabyte:frame of ${run.commandLine}`));
      } else {
        document.body.dataset.firstShownAt = performance.now().toFixed(1);
      }
      setTimeout(rest, 0);
    });
    const rest = later(() => {
      renderJumps();
      if (output) renderPrint(output);
      else elements.print.textContent = '';
      if (!final) return;
      elements.summary.textContent = summaryText(showing, index.lineCount);
      if (!complete) {
        settled();
        return;
      }
      setTimeout(later(() => {
        tell('shown', taught.kind ? { ...taught, lineText } : null);
        document.body.dataset.taught = run.commandLine;
        settled();
      }), 0);
    });
    // (A short output at once, with no frame to wait for.)
    if (index.lineCount > 10000 || !final) requestAnimationFrame(draw);
    else draw();
  }

  // The first screens of a long run, while the program still writes.
  function showFirst(run, bytes) {
    const stdout = { blocks: [bytes], blockSize: bytes.byteLength, size: bytes.byteLength };
    const showing = runs.first(run.id, { stdout, index: indexOutput(stdout) });
    if (showing) present(showing);
  }

  // Runs name with args, on the folder's file of its selection (Mostrabyte
  // reads that file and nothing else; Preparadati reads none), and shows
  // what it wrote; what it wrote into the folder goes there. Resolves with
  // { status, stdout } (its bytes, made when read), { stopped: true } or { error }; with
  // null where it did not run, another running.
  // own: { bytes, note } where the file is another room's, in a folder of
  // its own: the program reads those bytes as the file, the note says so,
  // and the folder is left as it is.
  async function run(name, args, own = null) {
    if (!programs) return null;
    const commandLine = commandLineOf(name, args);
    const selection = name === 'Mostrabyte' && args.length ? Number.parseInt(args[0], 10) : NaN;
    const file = catalog.selections.find((s) => s.number === selection)?.file;
    const data = own ? own.bytes : file && folder.get(file);
    const started = runs.start(commandLine);
    if (!started) return null; // one runs already: a second press is never a second run
    announce(elements.notice, own?.note ?? '');
    if (data) {
      const bound = dumpBound(selection, data.byteLength);
      if (bound > OUTPUT_LIMIT) {
        announce(elements.notice, say('tooLarge', { file, size: size(bound), limit: size(OUTPUT_LIMIT) }));
      }
    }
    showRunning();
    let answer;
    try {
      answer = await programs.run({
        name,
        args,
        files: data ? new Map([[file, data]]) : new Map(),
        environment: [`LANG=${PROGRAM_LOCALES[language.code]}`],
        limit: OUTPUT_LIMIT,
        errorLimit: ERROR_LIMIT,
        labels: catalog.sections.map((s) => s.label),
        explained: file,
        onFirst: (bytes) => showFirst(started, bytes),
      });
    } catch (error) {
      answer = { error: String(error?.message ?? error) };
    }
    if (answer.stopped) return answer; // (Stop has shown it)
    if (answer.error && !answer.stdout) {
      const showing = runs.fail(started.id, answer.error);
      if (showing) {
        showRunning();
        present(showing);
      }
      return { error: answer.error };
    }
    const showing = runs.result(started.id, answer, { stdout: answer.stdout, index: answer.index });
    if (!showing) return { stopped: true };
    // The run is over before it is shown: the next may start the moment it
    // is there, on the folder as this run left it.
    showRunning();
    if (!own) folder.apply(new Map(answer.written), answer.removed);
    // A whole dump, or the table, is explained item by item.
    let taught = { kind: null };
    const whole = answer.status === 0 && !answer.cut && !answer.error;
    if (data && whole) {
      taught = { kind: 'dump', selection, data, feeds: answer.feeds };
    } else if (name === 'Mostrabyte' && selection === TABLE && whole) {
      taught = { kind: 'table' };
    }
    present(showing, taught);
    if (answer.error) return { error: answer.error };
    // (the output's bytes in one piece only when asked for: a long run's
    // are hundreds of megabytes, a long task to copy)
    const { stdout } = answer;
    return { status: answer.status, get stdout() { return bytesOf(stdout, 0, stdout.size); } };
  }

  // --- The controls ---

  elements.runGenerator.addEventListener('click', () => run('Preparadati', []));

  elements.viewerForm.addEventListener('submit', (event) => {
    event.preventDefault();
    run('Mostrabyte', [elements.selection.value]);
  });

  // The argument as typed; an empty field is no argument at all.
  elements.otherForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const argument = elements.argument.value;
    if (!/^[\x20-\x7e]*$/.test(argument)) {
      const reason = say('refused', { reason: say('asciiOnly') });
      announce(elements.notice, reason);
      elements.summary.textContent = reason;
      return;
    }
    run('Mostrabyte', argument === '' ? [] : [argument]);
  });

  // Stop ends the run that runs, whatever it is doing: waiting for the
  // programs to start, or running; what it had shown stays, as its own.
  elements.stop.addEventListener('click', () => {
    const showing = runs.stop();
    if (!showing) return;
    programs.stop();
    showRunning();
    present(showing);
  });

  elements.copy.addEventListener('click', async () => {
    const output = shownOutput();
    if (!output) return;
    const { size: length } = output.stdout;
    if (length > COPY_LIMIT) {
      announce(elements.notice, say('copyTooLarge', { size: size(length) }));
      return;
    }
    if (!(await copyText(new TextDecoder().decode(bytesOf(output.stdout, 0, length))))) {
      announce(elements.notice, say('copyRefused'));
      return;
    }
    announce(elements.notice, say('copied', { count: length }));
  });

  // Standard output as the program wrote it, named for the run shown (the
  // first 60 characters of its command line: an argument may be long).
  elements.save.addEventListener('click', () => {
    if (!shownOutput()) return;
    const stem = runs.shown().run.commandLine.replace(/[^\w.-]+/g, '-').slice(0, 60);
    offer(`${stem}.txt`, savedUrl());
  });

  // Standard error speaks the page's language, standard output the programs'.
  language.onChange((code) => {
    elements.stderr.lang = code;
    renderJumps();
    if (runs.running()) announce(elements.running, say('running', { command: runs.running().commandLine }));
  });

  fillSelections();
  elements.stderr.lang = language.code;
  showRunning();

  return {
    run,
    // Mostrabyte on a selection, chosen in the console's list as it runs.
    runSelection(selection) {
      if (!runs.running()) elements.selection.value = String(selection);
      return run('Mostrabyte', [String(selection)]);
    },
    // Mostrabyte on a selection, its file another room's bytes in a folder
    // of their own (the note says so in the console): the folder is left
    // as it is.
    runOn(selection, bytes, note) {
      if (!runs.running()) elements.selection.value = String(selection);
      return run('Mostrabyte', [String(selection)], { bytes, note });
    },
    running: () => runs.running() !== null,
    // The bytes of the standard output shown, or null (for the test contract).
    output() {
      const output = shownOutput();
      return output ? bytesOf(output.stdout, 0, output.stdout.size) : null;
    },
    onRunning: (listener) => listeners.running.push(listener),
    onShown: (listener) => listeners.shown.push(listener),
    onJump: (listener) => listeners.jump.push(listener),
  };
}
