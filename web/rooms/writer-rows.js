// The writer's rows (#writer-rows): each a C type and its values as typed,
// with the bytes of each value under it (a button that shows its bits) or
// the row's fault; moved, removed, drawn a batch a frame where there are
// many. What the rows make (the file, the program, the bits) is the room's.
import { TYPES } from '../model/c-constants.js';
import { hexBytes } from '../model/format.js';
import { readRow, valueBytes } from '../model/writer.js';
import { button } from './dom.js';

const LONG = 32; // rows from which those out of sight are not laid out
const ROWS_AT_ONCE = 32; // rows drawn in one go
const FAULT_CONTEXT = 20; // characters shown on each side of a fault

// list: the rows' list; add: the button that adds one. state: the room's
// { rows, chosen } (the rows, and the value chosen: { id, value }). say,
// typeLabel(type), errorText(error): the room's words. changed(): the rows
// changed by a hand; update(): what they make drawn at the next frame;
// drawNow(): drawn at once; tell(text): said under the buttons; bits: the
// bits' element, focused where a value's bytes are pressed.
export function createWriterRows({ list, add, bits }, { state, say, typeLabel, errorText, changed, update, drawNow, tell }) {
  const views = new Map(); // row id → its elements
  // Each row as last read, so that a keystroke reads its row once: id →
  // { type, text, read }.
  const reads = new Map();
  const readOf = (row) => {
    const kept = reads.get(row.id);
    if (kept && kept.type === row.type && kept.text === row.text) return kept.read;
    const read = readRow(row);
    reads.set(row.id, { type: row.type, text: row.text, read });
    return read;
  };

  function typeSelect(row, n) {
    const select = document.createElement('select');
    for (const type of TYPES) {
      select.append(new Option(typeLabel(type), type.name));
    }
    select.value = row.type;
    select.setAttribute('aria-label', say('writerTypeLabel', { n }));
    select.addEventListener('change', () => {
      row.type = select.value;
      state.chosen = { id: row.id, value: 0 };
      changed();
      update();
    });
    return select;
  }

  // Moves the row by step (−1 up, +1 down), keeping the focus on the
  // button pressed, or on the row's field where that button is gone.
  function move(row, step, which) {
    const { rows } = state;
    const at = rows.indexOf(row);
    const to = at + step;
    if (to < 0 || to >= rows.length) return;
    rows.splice(at, 1);
    rows.splice(to, 0, row);
    changed();
    render(to);
    drawNow();
    const view = views.get(row.id);
    (view[which].disabled ? view.input : view[which]).focus();
  }

  function remove(row) {
    const { rows } = state;
    const at = rows.indexOf(row);
    rows.splice(at, 1);
    reads.delete(row.id);
    if (state.chosen.id === row.id) state.chosen = { id: null, value: 0 };
    changed();
    render(at);
    drawNow();
    const next = rows[Math.min(at, rows.length - 1)];
    (next ? views.get(next.id).input : add).focus();
    tell(say('writerRemoved', { n: at + 1 }));
  }

  // Draws every row anew: after a row is added, removed, moved or read
  // from a file. Typing changes only what the row shows (update()). The
  // rows up to row upTo at once, and of a file of many rows the rest a
  // batch a frame, so that opening one holds the page up for no long.
  let rendering = 0; // the drawing under way: a later one ends it
  function render(upTo = 0) {
    const { rows } = state;
    views.clear();
    const drawing = ++rendering;
    let done = Math.min(rows.length, Math.max(ROWS_AT_ONCE, upTo + 1));
    list.replaceChildren(...rows.slice(0, done).map((row, i) => rowItem(row, i)));
    list.classList.toggle('long', rows.length > LONG);
    const more = () => {
      if (drawing !== rendering) return;
      const next = state.rows.slice(done, done + ROWS_AT_ONCE).map((row, k) => rowItem(row, done + k));
      list.append(...next);
      done += next.length;
      if (done < state.rows.length) requestAnimationFrame(more);
      else delete list.dataset.drawing;
      update();
    };
    if (done < rows.length) {
      list.dataset.drawing = 'true';
      requestAnimationFrame(more);
    } else {
      delete list.dataset.drawing;
    }
    update();
  }

  // Row i's item, and its view.
  function rowItem(row, i) {
    const n = i + 1;
    const item = document.createElement('li');
    item.className = 'writer-row';
    const input = document.createElement('input');
    input.type = 'text';
    input.value = row.text;
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.id = `writer-value-${row.id}`;
    input.setAttribute('aria-label', say('writerValuesLabel', { n }));
    const told = document.createElement('p');
    told.className = 'row-bytes';
    told.id = `writer-told-${row.id}`;
    told.setAttribute('aria-live', 'polite');
    const problem = document.createElement('p');
    problem.className = 'problem';
    problem.id = `writer-problem-${row.id}`;
    input.setAttribute('aria-describedby', `${told.id} ${problem.id}`);
    // The value under the caret is the one chosen.
    const choose = () => {
      const { values } = readOf(row);
      const caret = input.selectionStart ?? 0;
      const index = values ? Math.max(0, values.findLastIndex((v) => v.at <= caret)) : 0;
      if (state.chosen.id !== row.id || state.chosen.value !== index) {
        state.chosen = { id: row.id, value: index };
        update();
      }
    };
    input.addEventListener('input', () => {
      row.text = input.value;
      changed();
      choose();
      update();
    });
    input.addEventListener('click', choose);
    input.addEventListener('keyup', (event) => {
      if (event.key.startsWith('Arrow') || event.key === 'Home' || event.key === 'End') choose();
    });
    input.addEventListener('focus', choose);
    const up = button(say('writerUp'), say('writerUpLabel', { n }), () => move(row, -1, 'up'));
    const down = button(say('writerDown'), say('writerDownLabel', { n }), () => move(row, 1, 'down'));
    const gone = button(say('writerRemove'), say('writerRemoveLabel', { n }), () => remove(row));
    up.disabled = i === 0;
    down.disabled = i === state.rows.length - 1;
    const buttons = document.createElement('span');
    buttons.className = 'buttons';
    buttons.append(up, down, gone);
    const fields = document.createElement('div');
    fields.className = 'row-fields';
    // (its number drawn here: WebKit draws no marker beside a row of flex boxes)
    const number = document.createElement('span');
    number.className = 'row-number';
    number.textContent = `${n}.`;
    number.setAttribute('aria-hidden', 'true');
    fields.append(number, typeSelect(row, n), input, buttons);
    item.append(fields, told, problem);
    views.set(row.id, { input, told, problem, up, down });
    return item;
  }

  // The text around offset at, its character there marked.
  function excerpt(text, at) {
    const from = Math.max(0, at - FAULT_CONTEXT);
    const to = Math.min(text.length, at + 1 + FAULT_CONTEXT);
    const fault = document.createElement('mark');
    fault.textContent = text.slice(at, at + 1) || ' ';
    const code = document.createElement('code');
    code.className = 'fault';
    code.append(`${from > 0 ? '…' : ''}${text.slice(from, at)}`, fault,
      `${text.slice(at + 1, to)}${to < text.length ? '…' : ''}`);
    return code;
  }

  // What a row's values are, told under it: each value's bytes (a button
  // that shows its bits), or the row's error.
  // (drawn anew only where its values, its number or its chosen value
  // changed: a keystroke redraws the row typed in, and a screen reader
  // hears that row's line alone)
  function showRow(row, read, n, chips) {
    const view = views.get(row.id);
    if (!view) return; // (a row not drawn yet is drawn with its batch)
    const { chosen } = state;
    const mark = chosen.id === row.id ? chosen.value : -1;
    const { shown } = view;
    if (shown && shown.read === read && shown.mark === mark && shown.n === n && shown.chips === chips) return;
    view.shown = { read, mark, n, chips };
    const { told, problem, input } = view;
    problem.replaceChildren();
    // an error, or a hint, with a few characters around its place
    const note = read.error ?? read.hint;
    problem.classList.toggle('note', !read.error && !!read.hint);
    if (note) problem.append(read.error ? errorText(note) : say(note.key, note.params), document.createElement('br'),
      excerpt(row.text, note.at));
    input.setAttribute('aria-invalid', read.error ? 'true' : 'false');
    if (read.error) {
      told.replaceChildren();
      return;
    }
    // (a long row shows its first values' bytes; the file's bytes show all)
    const many = read.values.length > chips;
    told.replaceChildren(...read.values.slice(0, chips).map((value, i) => {
      const bytes = hexBytes(valueBytes(read, i));
      const chip = button(bytes, say('writerValueLabel', { row: n, n: i + 1, text: value.text, count: read.size,
        bytes }), () => {
        state.chosen = { id: row.id, value: i };
        update();
        bits.querySelector('.bit')?.focus();
      });
      chip.className = `value-bytes${chosen.id === row.id && chosen.value === i ? ' chosen' : ''}`;
      return chip;
    }), ...(!many ? [] : chips ? [say('writerMoreValues', { count: read.values.length - chips })]
      : [say('writerValuesBelow', { count: read.values.length })]));
  }

  return {
    render,
    showRow,
    readOf,
    // A row's text set from elsewhere (the bits), in its field too.
    setText(row, text) {
      row.text = text;
      const view = views.get(row.id);
      if (view) view.input.value = text;
    },
    // A row as read already (a file opened comes read), or every row
    // forgotten.
    remember: (row, read) => reads.set(row.id, { type: row.type, text: row.text, read }),
    forgetAll: () => reads.clear(),
    // The field of a row, to take the focus.
    field: (row) => views.get(row.id)?.input ?? null,
  };
}
