// The learner's side of the lesson (#lesson-exercises, #lesson-summary):
// each exercise of the set shown, its answer typed first, then checked; the
// items of a check marked, each wrong one with a button that explains it in
// the console; the summary of the progress.
import { questionText, quotedOf } from '../model/lesson.js';
import { shownItem } from '../model/lesson-answers.js';
import { stateOf, summaryOf } from '../model/lesson-progress.js';
import { button, paragraph } from './dom.js';

// An exercise's question, what it quotes (C, or bytes) as code.
export function questionOf(e, say, className) {
  const text = questionText(e, say);
  const quoted = quotedOf(e);
  const at = text.indexOf(quoted);
  const p = paragraph('', className);
  const code = document.createElement('code');
  code.textContent = quoted;
  if (at < 0) p.textContent = text;
  else p.append(text.slice(0, at), code, text.slice(at + quoted.length));
  return p;
}

const visuallyHidden = (text) => {
  const span = document.createElement('span');
  span.className = 'visually-hidden';
  span.textContent = ` (${text})`;
  return span;
};

// elements: { list, summary, title }. check(e, typed): the answer checked,
// resolving { message } where it could not be, else { result, point,
// progress }: the result of lesson-answers.js's checkAnswer, the decimal
// comma's words where it was typed, and the progress with this check;
// explain(e, index): that item of the exercise explained in the console,
// false where the console shows another run; busy(): whether a program runs.
export function createExercises({ list, summary, title }, { language, busy, check, explain }) {
  const say = (key, params) => language.say(key, params);
  let made = null;
  let progress = new Map();
  const views = new Map(); // n -> { item, input, check, result, items, first }
  const checks = new Map(); // n -> the result of this page's last check

  function draw(set, kept, seedText) {
    const typed = made === set ? new Map([...views].map(([n, view]) => [n, view.input.value])) : new Map();
    if (made !== set) checks.clear();
    made = set;
    progress = kept;
    title.textContent = say('lessonSetTitle', { seed: seedText });
    list.dataset.seed = seedText;
    views.clear();
    list.replaceChildren(...set.exercises.map((e) => drawExercise(e, typed.get(e.n))));
    drawSummary();
  }

  function drawExercise(e, typed) {
    const item = document.createElement('li');
    item.className = 'lesson-exercise';
    item.dataset.n = String(e.n);
    const heading = document.createElement('h4');
    heading.id = `lesson-exercise-${e.n}`;
    heading.textContent = say('lessonExercise', { n: e.n });
    const question = questionOf(e, say, 'question');
    question.id = `lesson-question-${e.n}`;
    const form = document.createElement('form');
    form.className = 'command-row';
    const label = document.createElement('label');
    label.htmlFor = `lesson-answer-${e.n}`;
    label.textContent = say('lessonYourAnswer');
    const input = document.createElement('input');
    input.type = 'text';
    input.id = label.htmlFor;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.value = typed ?? progress.get(e.n)?.typed ?? '';
    input.setAttribute('aria-describedby', question.id);
    const checkButton = document.createElement('button');
    checkButton.type = 'submit';
    checkButton.className = 'run';
    checkButton.textContent = say('lessonCheck');
    checkButton.setAttribute('aria-label', say('lessonCheckLabel', { n: e.n, selection: e.selection }));
    if (busy()) checkButton.setAttribute('aria-disabled', 'true');
    form.append(label, input, checkButton);
    const result = paragraph('', 'notice');
    result.setAttribute('aria-live', 'polite');
    const items = document.createElement('ul');
    items.className = 'lesson-items';
    const first = paragraph('', 'hint');
    item.append(heading, question, form, result, items, first);
    item.setAttribute('aria-labelledby', heading.id);
    const view = { item, input, check: checkButton, result, items, first };
    views.set(e.n, view);
    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const text = input.value;
      if (!text.trim()) {
        result.textContent = say('lessonTypeFirst');
        input.focus();
        return;
      }
      const set = made;
      const answer = await check(e, text);
      if (set !== made || views.get(e.n) !== view) return; // another set shown meanwhile
      if (answer.message) {
        result.textContent = answer.message;
        return;
      }
      checks.set(e.n, answer);
      progress = answer.progress;
      drawResult(e, view);
      drawSummary();
    });
    drawResult(e, view);
    return item;
  }

  function drawResult(e, view) {
    const entry = progress.get(e.n);
    view.item.dataset.state = stateOf(entry);
    view.item.dataset.tries = String(entry?.tries ?? 0);
    view.first.textContent = !entry?.right ? ''
      : entry.rightAt === 1 ? say('lessonFirstRight') : say('lessonRightAt', { count: entry.rightAt });
    view.items.replaceChildren();
    const last = checks.get(e.n);
    if (!last) {
      view.result.textContent = '';
      return;
    }
    const { result, point } = last;
    const wrong = result.items.filter((item) => !item.ok).length;
    view.result.textContent = !wrong ? [say('lessonRight', { n: e.selection }),
      ...(result.comma ? [say('lessonDecimalComma', point)] : [])].join(' ')
      : say(wrong === 1 ? 'lessonWrongOne' : 'lessonWrong', { count: wrong, total: result.items.length, n: e.selection });
    if (!wrong) return;
    result.items.forEach((item, i) => {
      const entryView = document.createElement('li');
      entryView.dataset.ok = String(item.ok);
      const mark = document.createElement('span');
      mark.className = 'lesson-mark';
      mark.textContent = item.ok ? '✓' : '✗';
      mark.setAttribute('aria-hidden', 'true');
      const printed = item.printed === null ? say('lessonNothing') : shownItem(e.section, item.printed);
      entryView.append(mark, say('lessonItem', { n: i + 1, typed: item.typed ?? say('lessonNothing'), printed }));
      entryView.append(visuallyHidden(say(item.ok ? 'lessonItemRight' : 'lessonItemWrong')));
      if (!item.ok && item.printed !== null) {
        entryView.append(button(say('lessonExplain', { n: i + 1 }), say('lessonExplainLabel', { n: i + 1, exercise: e.n }),
          () => {
            if (!explain(e, i)) view.result.textContent = say('lessonExplainAgain', { n: e.n, selection: e.selection });
          }));
      }
      view.items.append(entryView);
    });
  }

  function drawSummary() {
    summary.textContent = say('lessonSummary', summaryOf(progress, made.exercises.length));
  }

  return {
    draw,
    // The progress changed elsewhere (another tab): each exercise's state
    // and the summary anew, what is typed left as it is.
    progressed(kept) {
      progress = kept;
      for (const e of made.exercises) drawResult(e, views.get(e.n));
      drawSummary();
    },
    // While a program runs, Check says it is unavailable.
    markBusy(on) {
      for (const view of views.values()) {
        if (on) view.check.setAttribute('aria-disabled', 'true');
        else view.check.removeAttribute('aria-disabled');
      }
    },
  };
}
