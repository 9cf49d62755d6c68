// The records' room, loaded when it is first opened: a struct declared in
// C and records of it, laid out as the compiler of the machine chosen lays
// them out (the course's first): sizeof, each field's offset and size,
// the padding, and the bytes that fwrite(r, sizeof r[0], n, f) writes, the
// padding marked; what differs from the course's machine, in one sentence;
// the C program that writes the same file; and the file put in the folder
// for Mostrabyte to read.
import { hexBytes } from '../model/format.js';
import { recordProgram } from '../model/c-program.js';
import { differences, layout, parseStruct, readRecords, TARGETS } from '../model/records.js';
import { readAsRecords, recordValues } from '../model/records-read.js';
import { announce, copyText, drawMarkup } from './dom.js';
import { faultText } from './fault-text.js';

const MARKUP = `
<p class="hint" data-text="recordsIntro"></p>
<div class="records-texts">
  <label for="records-declaration" data-text="recordsDeclaration"></label>
  <textarea id="records-declaration" rows="7" spellcheck="false" autocomplete="off"
            aria-describedby="records-problem"></textarea>
  <label for="records-values" data-text="recordsValues"></label>
  <span class="hint" id="records-values-hint" data-text="recordsValuesHint"></span>
  <textarea id="records-values" rows="3" spellcheck="false" autocomplete="off"
            aria-describedby="records-values-hint records-problem"></textarea>
</div>
<div class="command-row">
  <label for="records-target" data-text="recordsTarget"></label>
  <select id="records-target"></select>
</div>
<p id="records-problem" class="problem" hidden></p>
<p id="records-difference" class="notice" role="status"></p>
<fieldset class="records-reading" id="records-reading">
  <legend data-text="recordsReading"></legend>
  <label><input type="radio" name="records-reading" value="" checked> <span data-text="recordsReadNot"></span></label>
  <label><input type="radio" name="records-reading" value="declared"> <span data-text="recordsRead"></span></label>
  <label><input type="radio" name="records-reading" value="complex"> <span data-text="recordsReadComplex"></span></label>
</fieldset>
<div class="records-table">
<table id="records-layout">
  <caption id="records-sizeof"></caption>
  <thead><tr><th scope="col" data-text="recordsField"></th><th scope="col" data-text="recordsType"></th>
    <th scope="col" data-text="recordsOffset"></th><th scope="col" data-text="recordsSize"></th></tr></thead>
  <tbody></tbody>
</table>
</div>
<h3 id="records-bytes-title" data-text="writerBytes"></h3>
<pre id="records-bytes" class="writer-bytes" role="region" aria-labelledby="records-bytes-title"
     aria-describedby="records-padding-note" tabindex="0"></pre>
<p class="hint" id="records-padding-note" data-text="recordsPaddingNote"></p>
<div class="command-row">
  <label for="records-name" data-text="writerFile"></label>
  <select id="records-name"></select>
  <button type="button" id="records-put" class="run" data-text="writerPut"></button>
  <button type="button" id="records-run" class="run" disabled></button>
</div>
<p id="records-message" class="notice" role="status" hidden></p>
<details class="writer-program" id="records-program-panel">
  <summary data-text="writerProgram"></summary>
  <pre id="records-program" class="program" lang="en"></pre>
  <button type="button" id="records-copy" data-text="writerCopy"></button>
</details>
`;

const TARGET_TEXTS = { 'i686-windows': 'targetWindows32', 'x86_64-windows': 'targetWindows64',
  'x86_64-linux': 'targetLinux64', 'aarch64-linux': 'targetArm64', 's390x-linux': 'targetS390x',
  'wasm32-wasi': 'targetWasm', 'i686-linux': 'targetLinux32' };
const LINE = 16; // bytes to a line
const FAULT_CONTEXT = 20; // characters shown on each side of a fault
// What Preparadati's complex numbers are as C declares them: the real
// part, then the imaginary part.
const COMPLEX = new Map([[8, 'struct { float re; float im; }'], [9, 'struct { double re; double im; }']]
  .map(([selection, text]) => [selection, { text, fields: parseStruct(text).fields }]));
const SAMPLE = {
  declaration: 'struct student {\n    char name[10];\n    long id;\n    short age;\n    double mark;\n};',
  values: '{ "Ada", 1815, 36, 9.5 }, { "Alan", 1912, 41, 10 }',
  target: TARGETS[0].name,
};

// body: where the room is drawn; catalog: the selections; folder: the
// page's; language: the page's; busy(): whether a program runs; store:
// where the declaration, the values, the machine and how a dump's items are
// read are kept ({ get(), set(kept) }). Its events: onRun(selection),
// Mostrabyte to be run on the file put; onReading(), the records that a
// dump's items are read as changed (noteFor says what an item's bytes are as
// them).
export function createRecordsPanel({ body }, { catalog, folder, language, busy, store }) {
  const say = (key, params) => language.say(key, params);
  drawMarkup(body, MARKUP, say);
  const $ = (id) => body.querySelector(`#${id}`);
  const [declaration, values, target, problem, difference, sizeOf, rows, bytesView, name, put, run, message, program,
    copy] = ['declaration', 'values', 'target', 'problem', 'difference', 'sizeof', 'layout', 'bytes', 'name', 'put', 'run',
    'message', 'program', 'copy'].map((id) => $(`records-${id}`));
  const runners = [];
  const readings = [];
  const reading = $('records-reading');
  const readingAs = () => reading.querySelector('input:checked').value;
  // (the files a learner writes first, 14 and 15, then Preparadati's)
  const selections = [...catalog.selections].sort((a, b) =>
    (a.writtenBy === 'user' ? 0 : 1) - (b.writtenBy === 'user' ? 0 : 1) || a.number - b.number);
  const selectionOf = (file) => selections.find((s) => s.file === file);

  const kept = store.get();
  const start = kept && typeof kept.declaration === 'string' && typeof kept.values === 'string' ? kept : SAMPLE;
  declaration.value = start.declaration;
  values.value = start.values;
  const keptReading = reading.querySelector(`input[value="${['declared', 'complex'].includes(start.reading) ? start.reading : ''}"]`);
  keptReading.checked = true;
  let shown = null; // { struct, read } as drawn last
  let lastPut = null;

  // A fault, and the text around its place, its character marked.
  function fault(error, text) {
    const at = Math.min(error.at, text.length);
    const mark = document.createElement('mark');
    mark.textContent = text.slice(at, at + 1) || ' ';
    const excerpt = document.createElement('code');
    excerpt.append(text.slice(Math.max(0, at - FAULT_CONTEXT), at), mark, text.slice(at + 1, at + 1 + FAULT_CONTEXT));
    const params = { ...error.params };
    if ('what' in params && params.what === 'name') params.what = say('recordsAName');
    else if ('what' in params && params.what === 'type') params.what = say('recordsAType');
    else if ('what' in params && params.what === 'comma-or-close') params.what = say('recordsCommaOrClose');
    else if ('what' in params) params.what = `“${params.what}”`;
    if ('machine' in params) params.machine = say(TARGET_TEXTS[params.machine]);
    // (a place as the program names it: r[0].name)
    if (typeof params.place === 'string' && params.place.startsWith('[')) params.place = `r${params.place}`;
    return [faultText({ key: error.key, params }, say, catalog.homeGlyphs), document.createElement('br'), excerpt];
  }

  const keep = () => store.set({ declaration: declaration.value, values: values.value, target: target.value,
    reading: readingAs() });

  // (drawn is told last, once everything is drawn)
  // What is typed is kept once it has drawn; a state that cannot be drawn
  // (kept by an older page, say) gives way to the example, and says so.
  function draw() {
    delete body.dataset.drawn;
    try {
      drawAll();
    } catch (error) {
      if (declaration.value === SAMPLE.declaration && values.value === SAMPLE.values) throw error;
      declaration.value = SAMPLE.declaration;
      values.value = SAMPLE.values;
      drawAll();
      tell('recordsFellBack', { reason: String(error?.message ?? error) });
    }
    keep();
    body.dataset.drawn = shown ? target.value : 'fault';
  }
  function drawAll() {
    const struct = parseStruct(declaration.value);
    const read = struct.error ? null : readRecords(struct.fields, values.value, target.value);
    // (a struct too large on the machine chosen is a fault of the struct)
    const structError = struct.error ?? (read.ofStruct ? read.error : null);
    const error = structError ?? read.error;
    declaration.setAttribute('aria-invalid', String(!!structError));
    values.setAttribute('aria-invalid', String(!!read?.error && !structError));
    problem.replaceChildren(...(error ? [say(structError ? 'recordsInDeclaration' : 'recordsInValues'), ' ',
      ...fault(error, structError ? declaration.value : values.value)] : []));
    problem.hidden = !error;
    shown = error ? null : { struct, read };
    for (const listener of readings) listener();
    if (structError) {
      rows.tBodies[0].replaceChildren();
      sizeOf.textContent = '';
      difference.textContent = '';
      bytesView.textContent = '';
      program.textContent = '';
      return;
    }
    drawLayout(struct);
    drawDifference(struct);
    if (read.error) {
      bytesView.textContent = '';
      program.textContent = '';
      return;
    }
    drawBytes(read);
    program.textContent = recordProgram(struct, read, name.value, say);
    program.lang = language.code;
  }

  // Each field at its offset, nested ones by their place, and the padding
  // between and after them.
  function drawLayout(struct) {
    const laid = layout(struct.fields, target.value);
    const type = `struct ${struct.name ?? 'record'}`;
    sizeOf.textContent = say('recordsSizeof', { type, size: laid.size, align: laid.align });
    const lines = [];
    const walk = (placed, declared, base, prefix) => {
      const gaps = new Map(placed.padding?.map((gap) => [gap.offset, gap.size]));
      placed.fields.forEach((field, i) => {
        const before = placed.fields[i - 1];
        const end = before ? before.offset + before.size : 0;
        if (gaps.has(end) && end < field.offset) lines.push({ padding: true, offset: base + end, size: gaps.get(end) });
        const array = declared[i].count !== undefined ? `[${declared[i].count}]` : '';
        lines.push({ place: `${prefix}${field.name}`, type: `${field.layout ? 'struct' : field.type}${array}`,
          offset: base + field.offset, size: field.size });
        if (field.layout) walk(field.layout, declared[i].type.fields, base + field.offset, `${prefix}${field.name}${array ? '[0]' : ''}.`);
      });
      const last = placed.fields.at(-1);
      const end = last.offset + last.size;
      if (gaps.has(end)) lines.push({ padding: true, offset: base + end, size: gaps.get(end) });
    };
    walk(laid, struct.fields, 0, '');
    rows.tBodies[0].replaceChildren(...lines.map((line) => {
      const row = document.createElement('tr');
      if (line.padding) row.className = 'padding';
      const cells = line.padding ? [say('recordsPadding'), '', line.offset, line.size] : [line.place, line.type, line.offset, line.size];
      row.append(...cells.map((text, k) => {
        const cell = document.createElement(k ? 'td' : 'th');
        if (!k) cell.scope = 'row';
        cell.textContent = String(text);
        return cell;
      }));
      return row;
    }));
  }

  // What differs from the course's machine, in one sentence.
  const REASON_TEXTS = { LongIs: 'recordsLongIs', WideAlign: 'recordsWideAlign', BigEndian: 'recordsBigEndian',
    CharUnsigned: 'recordsCharUnsigned', CharSigned: 'recordsCharSigned' };
  function drawDifference(struct) {
    const machine = say(TARGET_TEXTS[target.value]);
    const { size, courseSize, same, reasons } = differences(struct.fields, target.value);
    const why = reasons.map((reason) => say(REASON_TEXTS[reason.key], reason.params)).join('; ');
    difference.textContent = target.value === TARGETS[0].name ? say('recordsCourse', { size })
      : !same ? say(size !== courseSize ? 'recordsDiffer' : 'recordsOtherwise', { machine, size, course: courseSize, why })
        : say(reasons.length ? 'recordsSameBig' : 'recordsSame', { machine, size, why });
  }

  // The file's bytes, a record a block, the padding marked.
  function drawBytes(read) {
    const padded = new Set();
    const mark = (placed, base) => {
      for (const gap of placed.padding) for (let k = 0; k < gap.size; k++) padded.add(base + gap.offset + k);
      for (const field of placed.fields) {
        if (!field.layout) continue;
        for (let k = 0; k < field.count; k++) mark(field.layout, base + field.offset + k * field.layout.size);
      }
    };
    for (let r = 0; r < read.count; r++) mark(read.layout, r * read.size);
    const lines = [];
    for (let r = 0; r < read.count; r++) {
      lines.push(document.createTextNode(`r[${r}]\n`));
      for (let at = r * read.size; at < (r + 1) * read.size; at += LINE) {
        const end = Math.min(at + LINE, (r + 1) * read.size);
        lines.push(document.createTextNode(`${at.toString(16).toUpperCase().padStart(4, '0')} `));
        for (let k = at; k < end; k++) {
          const byte = hexBytes(read.bytes.subarray(k, k + 1));
          if (padded.has(k)) {
            const pad = document.createElement('span');
            pad.className = 'pad';
            pad.dataset.at = String(k);
            pad.textContent = byte;
            lines.push(' ', pad);
          } else {
            lines.push(` ${byte}`);
          }
        }
        lines.push('\n');
      }
    }
    lines.push(say(read.count === 1 ? 'recordsInAllOne' : 'recordsInAll', { count: read.bytes.length, records: read.count,
      size: read.size }));
    bytesView.replaceChildren(...lines);
  }

  // (said again in the other language when the page's language changes)
  let told = null;
  function tell(key, params) {
    told = { key, params };
    announce(message, say(key, params));
  }

  const changed = () => {
    if (lastPut) lastPut = null;
    run.disabled = true;
    draw();
  };
  declaration.addEventListener('input', changed);
  values.addEventListener('input', changed);
  target.addEventListener('change', changed);
  reading.addEventListener('change', () => {
    keep();
    for (const listener of readings) listener();
  });
  // (another file chosen is not the one put: Run waits for its Put)
  name.addEventListener('change', () => {
    lastPut = null;
    run.disabled = true;
    showRun();
    if (shown) program.textContent = recordProgram(shown.struct, shown.read, name.value, say);
  });

  put.addEventListener('click', () => {
    if (busy()) return;
    if (!shown) {
      tell('recordsNotWritten');
      (problem.textContent && declaration.getAttribute('aria-invalid') === 'true' ? declaration : values).focus();
      return;
    }
    folder.put(name.value, shown.read.bytes);
    lastPut = name.value;
    tell('writerPutDone', { name: name.value, count: shown.read.bytes.length });
    run.disabled = false;
  });
  run.addEventListener('click', () => {
    if (busy()) return;
    const selection = selectionOf(lastPut ?? name.value);
    if (selection) for (const runner of runners) runner(selection.number);
  });
  copy.addEventListener('click', async () => {
    tell(await copyText(program.textContent) ? 'writerCopied' : 'writerCopyRefused');
  });

  function showRun() {
    run.textContent = say('writerRun', { n: selectionOf(name.value)?.number ?? '' });
  }
  function showLanguage() {
    const wasName = name.value || selections[0].file;
    name.replaceChildren(...selections.map((s) => new Option(`${s.file} (${s.number})`, s.file)));
    name.value = wasName;
    const wasTarget = target.value || (TARGET_TEXTS[start.target] ? start.target : TARGETS[0].name);
    target.replaceChildren(...TARGETS.map((t) => new Option(say(TARGET_TEXTS[t.name]), t.name)));
    target.value = wasTarget;
    showRun();
    if (told) tell(told.key, told.params);
    draw();
  }
  language.onChange(showLanguage);
  showLanguage();
  body.hidden = false;

  // What the bytes of a dump's item are as records, the struct declared
  // or Preparadati's complex numbers: a sentence, then each record that
  // they are part of, whole, as C would initialize it; and the item's bits
  // that are padding marked. null where they are not read so.
  function noteFor({ offset, width, data, selection, bits }) {
    const as = readingAs();
    const complex = as === 'complex' && COMPLEX.get(selection);
    const fields = complex ? complex.fields : as === 'declared' && shown?.struct.fields;
    if (!fields) return null;
    const machine = say(TARGET_TEXTS[target.value]);
    const { size, parts } = readAsRecords(fields, target.value, offset, width, data);
    const bytes = (from, to) => (from === to ? say('recordsReadByte', { from }) : say('recordsReadBytes', { from, to }));
    const said = parts.map((part) => {
      const params = { ...part, bytes: bytes(part.from, part.to), n: part.record };
      // (a char's value with the character, where it is printable ASCII)
      const code = Number(part.value);
      if (part.whole && /char$/.test(part.type ?? '') && code >= 0x20 && code < 0x7f && code !== 0x27 && code !== 0x5c) {
        params.value = `${part.value} ('${String.fromCharCode(code)}')`;
      }
      if (part.past) return say('recordsReadPast', params);
      if (part.padding) return say('recordsReadPadding', params);
      return say(part.whole ? 'recordsReadField' : 'recordsReadPart', params);
    });
    const box = document.createElement('div');
    box.className = 'records-reading-note';
    const note = document.createElement('p');
    note.className = 'records-note';
    const lead = complex ? say('recordsReadComplexLead', { type: complex.text, machine, size })
      : say('recordsReadLead', { machine, size });
    note.textContent = `${lead} ${said.join('; ')}.`;
    box.append(note);
    const records = [...new Set(parts.filter((part) => !part.past).map((part) => part.record))];
    if (records.length) {
      const whole = document.createElement('p');
      whole.textContent = say(records.length === 1 ? 'recordsReadWhole' : 'recordsReadWholeMany');
      const list = document.createElement('ul');
      list.className = 'records-fields';
      list.append(...records.map((record) => {
        const item = document.createElement('li');
        const code = document.createElement('code');
        const values = recordValues(fields, target.value, data, record).map(({ place, value }) => `${place} = ${value}`);
        // (an element of the array's initializer: a braced list initializes,
        // it cannot be assigned)
        code.textContent = `[${record}] = { ${values.join(', ')} },`;
        item.append(code);
        return item;
      }));
      box.append(whole, list);
    }
    markPadding(bits, parts.filter((part) => part.padding), offset);
    return box;
  }

  // The bits of the item's bytes that are padding, marked and so labelled.
  function markPadding(bits, padding, offset) {
    if (!bits || !padding.length) return;
    const padded = (k) => padding.some((part) => offset + k >= part.from && offset + k <= part.to);
    const row = bits.querySelector('.bit-row');
    if (!row) return;
    const labels = row.querySelectorAll('.byte-label');
    let byte = -1;
    for (const element of row.children) {
      if (element.classList.contains('byte-label')) {
        byte = labels.length - 1 - [...labels].indexOf(element);
        if (padded(byte)) {
          element.classList.add('pad');
          element.append(` ${say('recordsPadding')}`);
        }
      } else if (element.classList.contains('bit') && padded(byte)) {
        element.classList.add('pad');
        element.setAttribute('aria-label', `${element.getAttribute('aria-label')} ${say('recordsPadding')}`);
      }
    }
  }

  return {
    noteFor,
    onReading: (listener) => readings.push(listener),
    onRun: (listener) => runners.push(listener),
    markBusy(on) {
      for (const control of [put, run]) {
        if (on) control.setAttribute('aria-disabled', 'true');
        else control.removeAttribute('aria-disabled');
      }
    },
  };
}
